#pragma once
// Collision queries and trigger volumes. Colliders follow their object's world transform; a
// switched-off collider, or one on an inactive object, takes part in nothing.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Camera.h"

#include <limits>
#include <optional>
#include <vector>

namespace ct {

class Collider : public Component {
public:
    bool isTrigger = false;
    Vec3 center;  // in the object's local space
    // Contact notifications reach the components of both objects (onTriggerEnter/Exit) when at
    // least one of the two colliders is a trigger.
protected:
    void onEnabled() override;
    void onDisabled() override;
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
// A collider shaped like one of the built-in meshes, scaled with the object.
class MeshCollider final : public Collider {
public:
    MeshShape shape = MeshShape::Box;
};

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
std::optional<RaycastHit> raycast(Scene& scene, const Ray& ray, float maxDistance = kInfinity, uint32_t layerMask = kAllLayers);
// Every hit along the ray, nearest first.
std::vector<RaycastHit> raycastAll(Scene& scene, const Ray& ray, float maxDistance = kInfinity, uint32_t layerMask = kAllLayers);
// The first object hit by an unlimited ray from the main camera through a screen point.
std::optional<RaycastHit> pickFromMainCamera(Scene& scene, Vec2 screenPoint);
} // namespace physics

// Walks an object by a movement vector against the solid (non-trigger) colliders of the scene,
// sliding along walls and furniture. Stands for a capsule of `radius` and `height` whose bottom is
// at the object's position.
class CharacterMover final : public Component {
public:
    float radius = 0.35f;
    float height = 1.8f;
    float stepOffset = 0.3f;
    // Moves by `motion` (world units) at once; returns the distance actually covered.
    float move(Vec3 motion);
    bool collidedLastMove() const { return m_collided; }

private:
    bool m_collided = false;
};

// --- 2D: props dragged on a plane ---
class Collider2D : public Component {
public:
    bool isTrigger = false;
    Vec2 offset;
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
// Every collider the segment crosses within `distance`, nearest first.
std::vector<RaycastHit2D> raycastAll(Scene& scene, Vec2 origin, Vec2 direction, float distance = physics::kInfinity);
} // namespace physics2d

} // namespace ct
