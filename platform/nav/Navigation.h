#pragma once
// Walkable paths over the scene's floor. The navigation mesh is built from marked colliders:
// every enabled, solid (non-trigger) collider on the object of an enabled NavFloor is floor, and
// every one under a NavObstacle is an obstacle that nothing walks through or on top of. A marker
// covers the colliders of its own object and of those children that carry no marker of their
// own; unmarked colliders (the waiter, customers, trigger zones) play no part.
// The mesh is built synchronously when a scene has loaded, on demand by rebuild(), and lazily by
// the first query after a marker was switched on or off. It is built from where things stand at
// that moment: moving an obstacle later needs a rebuild. Paths keep `agentRadius` away from
// obstacles and walls. Path points lie on the mesh surface (the floor's top, within a few cm).
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Result.h"
#include "platform/core/Scene.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace ct {

class NavFloor final : public Component {
protected:
    void onEnabled() override;
    void onDisabled() override;
};

class NavObstacle final : public Component {
protected:
    void onEnabled() override;
    void onDisabled() override;
};

struct NavSettings {
    float agentRadius = 0.35f;
    float agentHeight = 1.8f;
    float agentClimb = 0.3f;  // highest ledge walked up
    float maxSlope = 45;      // degrees
    float cellSize = 0.1f;    // horizontal resolution of the build
    float cellHeight = 0.05f; // vertical resolution
};

// The scene's navigation mesh (made on first use by a marker or a query).
class NavMesh final : public Service {
public:
    explicit NavMesh(Scene& scene);
    ~NavMesh() override;
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    NavSettings settings; // read at the next build

    // Builds now from the marked colliders. Fails when there is no floor or the build failed
    // (logged); the mesh is then empty and every path query answers nothing.
    Result<> rebuild();
    bool isBuilt() const;
    int polygonCount() const;
    uint64_t buildCount() const { return m_builds; }
    void markDirty() { m_dirty = true; }
    bool isDirty() const { return m_dirty; }

    // The corners of the shortest walk from `from` to `to`: the first is `from` put on the mesh,
    // the last is `to` put on the mesh, or, when `to` cannot be reached, the reachable point
    // nearest to it. Nothing when there is no mesh or `from` is more than `kStartReach` away from it.
    std::optional<std::vector<Vec3>> findPath(Vec3 from, Vec3 to);
    // The point of the mesh nearest to `p` (within `reach` in each axis).
    std::optional<Vec3> nearestPoint(Vec3 p, float reach = 4.0f);

    static constexpr float kStartReach = 2.0f;

    void onSceneLoaded() override;

private:
    bool ensureBuilt();
    struct Impl;
    Scene& m_scene;
    std::unique_ptr<Impl> m_impl;
    bool m_dirty = true;
    uint64_t m_builds = 0;
};

namespace nav {
// The same as scene.service<NavMesh>().findPath(from, to): for scripted walks and the autoplay.
std::optional<std::vector<Vec3>> findPath(Scene& scene, Vec3 from, Vec3 to);
Result<> rebuild(Scene& scene);
} // namespace nav

// Follows paths over the navigation mesh. setDestination plans at once; steeringTarget is the
// next corner ahead of the object. With `updatePosition` the agent walks its object along the
// path at `speed` (scaled time) in its per-frame step; otherwise it only plans.
class NavAgent final : public Component {
public:
    float speed = 3.5f;
    float stoppingDistance = 0;
    bool updatePosition = false;

    // Plans a path from the object's position. False (and no path) when there is no mesh or the
    // object stands off it; an unreachable target still gives a path to the nearest point.
    bool setDestination(Vec3 target);
    void resetPath();
    bool hasPath() const { return !m_corners.empty(); }
    Vec3 destination() const { return m_destination; }
    // The next corner of the path not yet reached; the object's own position without a path.
    Vec3 steeringTarget() const;
    const std::vector<Vec3>& corners() const { return m_corners; }
    // Along the rest of the path; 0 without a path.
    float remainingDistance() const;

protected:
    void onUpdate() override;

private:
    size_t nextCorner() const;
    std::vector<Vec3> m_corners;
    Vec3 m_destination;
    Vec3 m_plannedFrom;
    size_t m_next = 1; // index of the corner being walked to
    bool m_planned = false;
    uint64_t m_plannedBuild = 0;
};

} // namespace ct
