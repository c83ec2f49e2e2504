#pragma once
// Collision queries and trigger volumes. Colliders follow their object's world transform; a
// switched-off collider, or one on an inactive object, takes part in nothing.
// Colliders join the scene's PhysicsWorld in onEnabled and leave it in onDisabled. Their poses
// and shape fields are read back at the start of each frame (the trigger phase) and before every
// query, and written to the collision world only when a world matrix or a field changed.
// Trigger contacts: when two colliders start or stop overlapping and at least one is a trigger,
// every enabled component of both objects gets onTriggerEnter / onTriggerExit with the other
// collider, exits before enters, pairs in creation order, in the trigger phase. A collider that is
// switched off, deactivated or destroyed while overlapping sends the exit at once (its own
// object's components are skipped when that object is going inactive or away).
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace ct {

struct PhysicsBody;
struct PhysicsBody2D;

class Collider : public Component {
public:
    bool isTrigger = false;
    Vec3 center; // in the object's local space
    // Contact notifications reach the components of both objects (onTriggerEnter/Exit) when at
    // least one of the two colliders is a trigger.
    ~Collider() override;

protected:
    // Subclasses that override these must call them.
    void onEnabled() override;
    void onDisabled() override;

private:
    friend class PhysicsWorld;
    PhysicsBody* m_body = nullptr; // owned by the PhysicsWorld while registered
};

class BoxCollider final : public Collider {
public:
    Vec3 size = Vec3::one();
};

class SphereCollider final : public Collider {
public:
    float radius = 0.5f;
};

class CapsuleCollider final : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1; // 0 x, 1 y, 2 z
};

enum class MeshShape { Box, Quad, Cylinder, Sphere };
// A collider shaped like one of the built-in meshes, scaled with the object: Box the unit cube,
// Quad a 1 x 1 square in the xy plane, Cylinder radius 0.5 and height 2 along y, Sphere diameter 1.
// Sizes follow the object's scale: boxes exactly; spheres and the round sides of capsules and
// cylinders take the largest scale across them.
class MeshCollider final : public Collider {
public:
    MeshShape shape = MeshShape::Box;
};

// Rays do not hit a collider they start inside.
struct RaycastHit {
    Collider* collider = nullptr;
    SceneObject* object = nullptr;
    Vec3 point;
    Vec3 normal;
    float distance = 0;
};

namespace physics {
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();
inline constexpr uint32_t kAllLayers = 0xffffffffu;
// The nearest hit along the ray, triggers included.
std::optional<RaycastHit> raycast(Scene& scene, const Ray& ray, float maxDistance = kInfinity,
                                  uint32_t layerMask = kAllLayers);
// Every hit along the ray, nearest first.
std::vector<RaycastHit> raycastAll(Scene& scene, const Ray& ray, float maxDistance = kInfinity,
                                   uint32_t layerMask = kAllLayers);
// The first object hit by an unlimited ray from the main viewpoint (the main camera) through a
// screen point; nullopt without one.
std::optional<RaycastHit> pickFromMainCamera(Scene& scene, Vec2 screenPoint);
} // namespace physics

// Walks an object by a movement vector against the solid (non-trigger) colliders of the scene,
// sliding along walls and furniture. Stands for an upright capsule of `radius` and `height` whose
// bottom is at the object's position; colliders on the object itself and its children are ignored.
// A move lifts the capsule by `stepOffset`, slides it horizontally (up to four sweeps), then
// sweeps it down by the lift plus any downward motion and lands it on what it meets: ledges up
// to `stepOffset` are climbed, and with no ground below it simply ends at the height it was asked
// for (there is no gravity here; callers add downward motion if they want it). A capsule that
// starts inside a collider can move out of it but not further in.
class CharacterMover final : public Component {
public:
    float radius = 0.35f;
    float height = 1.8f;
    float stepOffset = 0.3f;
    // Moves by `motion` (world units) at once; returns the length of the displacement made.
    float move(Vec3 motion);
    // A wall, furniture or a ceiling stopped or deflected the last move (ground does not count).
    bool collidedLastMove() const { return m_collided; }
    // The last move ended standing on a collider.
    bool isGrounded() const { return m_grounded; }

private:
    bool m_collided = false;
    bool m_grounded = false;
};

// --- 2D: props dragged on a plane ---
// 2D colliders stand at the x, y of their object's world position, turned by its rotation about z
// and sized by its x, y scale. When two of them start overlapping and at least one is a trigger,
// every enabled component of both objects gets onTriggerEnter2D with the other collider, in the
// trigger phase, pairs in creation order.
class Collider2D : public Component {
public:
    bool isTrigger = false;
    Vec2 offset;
    ~Collider2D() override;

protected:
    // Subclasses that override these must call them.
    void onEnabled() override;
    void onDisabled() override;

private:
    friend class PhysicsWorld;
    PhysicsBody2D* m_body = nullptr; // owned by the PhysicsWorld while registered
};
class BoxCollider2D final : public Collider2D {
public:
    Vec2 size{1, 1};
};
class CircleCollider2D final : public Collider2D {
public:
    float radius = 0.5f;
};

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    SceneObject* object = nullptr;
    Vec2 point;
    float distance = 0;
};

namespace physics2d {
// Every collider the segment crosses within `distance`, nearest first; colliders that contain the
// origin come first, at distance 0. Triggers included. A zero direction finds only those.
std::vector<RaycastHit2D> raycastAll(Scene& scene, Vec2 origin, Vec2 direction, float distance = physics::kInfinity);
} // namespace physics2d

// The scene's collision worlds (3D and 2D), made on first use by a collider or a query.
class PhysicsWorld final : public Service {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Syncs moved colliders and sends the trigger contacts that began or ended.
    void onTriggerPhase() override;
    // Writes every collider whose pose or fields changed into the collision worlds; queries call it.
    void syncTransforms();

    size_t colliderCount() const;
    size_t collider2DCount() const;
    // Collider poses written to the collision worlds so far (each moved or reshaped collider counts once).
    uint64_t poseWrites() const;
    // Rays cast for picks from the main viewpoint (a pick served from this frame's cache casts none).
    uint64_t pickRays() const;

    struct Impl;
    Impl& impl() { return *m_impl; }

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace ct
