/*
 * Ties colliders, queries and the character mover to the collision worlds kept in
 * PhysicsWorld::Impl. Colliders register when enabled and unregister when disabled, and the
 * trigger phase then works on those that are registered. Object transforms are the source of
 * truth: the trigger phase, the ray queries and the mover sync the matching world before they test
 * anything, except when a pick is answered from its cache. The 3D and 2D sides run in parallel and
 * have separate sync steps.
 */
#include "platform/physics/Physics.h"

#include "platform/core/Viewpoint.h"
#include "platform/physics/PhysicsWorldImpl.h"

#include <algorithm>

namespace ct {

// --- colliders ---

Collider::~Collider() {
    // A collider freed without its disabled hook (never expected) must not leave a dangling body.
    if (m_body)
        if (auto* w = scene().findService<PhysicsWorld>()) w->impl().remove(*this);
}

void Collider::onEnabled() { scene().service<PhysicsWorld>().impl().add(*this); }

void Collider::onDisabled() {
    // Looks the world up instead of calling service(), which would create one just to leave it.
    if (auto* w = scene().findService<PhysicsWorld>()) w->impl().remove(*this);
}

Collider2D::~Collider2D() {
    if (m_body)
        if (auto* w = scene().findService<PhysicsWorld>()) w->impl().remove2D(*this);
}

void Collider2D::onEnabled() { scene().service<PhysicsWorld>().impl().add2D(*this); }

void Collider2D::onDisabled() {
    if (auto* w = scene().findService<PhysicsWorld>()) w->impl().remove2D(*this);
}

// --- the service ---

PhysicsWorld::PhysicsWorld(Scene& scene) : m_impl(std::make_unique<Impl>(scene)) {}
// Defined here because unique_ptr needs the complete Impl type to delete it.
PhysicsWorld::~PhysicsWorld() = default;

// Each sync must come before its trigger update, or overlaps would be judged on last frame's
// poses.
void PhysicsWorld::onTriggerPhase() {
    m_impl->sync();
    m_impl->updateTriggers();
    m_impl->sync2D();
    m_impl->updateTriggers2D();
}

void PhysicsWorld::syncTransforms() {
    m_impl->sync();
    m_impl->sync2D();
}

size_t PhysicsWorld::colliderCount() const { return m_impl->bodies.size(); }
size_t PhysicsWorld::collider2DCount() const { return m_impl->bodies2D.size(); }
uint64_t PhysicsWorld::poseWrites() const { return m_impl->poseWrites; }
uint64_t PhysicsWorld::pickRays() const { return m_impl->pickRays; }

// --- queries ---

namespace physics {

std::optional<RaycastHit> raycast(Scene& scene, const Ray& ray, float maxDistance, uint32_t layerMask) {
    // A scene without a physics world gives no hit, and the query does not create one.
    auto* w = scene.findService<PhysicsWorld>();
    if (!w) return std::nullopt;
    w->impl().sync();
    auto hits = w->impl().rayHits(ray, maxDistance, layerMask, /*all=*/false);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

std::vector<RaycastHit> raycastAll(Scene& scene, const Ray& ray, float maxDistance, uint32_t layerMask) {
    auto* w = scene.findService<PhysicsWorld>();
    if (!w) return {};
    w->impl().sync();
    return w->impl().rayHits(ray, maxDistance, layerMask, /*all=*/true);
}

std::optional<RaycastHit> pickFromMainCamera(Scene& scene, Vec2 screenPoint) {
    Viewpoint* view = Viewpoint::main(scene);
    auto* w = scene.findService<PhysicsWorld>();
    if (!view || !w) return std::nullopt;
    PhysicsWorld::Impl& impl = w->impl();
    uint64_t frame = scene.time().frameCount;
    // Drops entries from other frames or from before a counter changed, since a cached hit holds
    // raw collider and object pointers.
    std::erase_if(impl.picks, [&](const PhysicsWorld::Impl::Pick& p) {
        return p.frame != frame || p.poseWrites != impl.poseWrites || p.removals != impl.removals;
    });
    for (const PhysicsWorld::Impl::Pick& p : impl.picks)
        if (p.view == view && p.point == screenPoint) return p.hit;
    impl.sync();
    auto hits = impl.rayHits(view->screenPointToRay(screenPoint), kInfinity, kAllLayers, /*all=*/false);
    ++impl.pickRays;
    std::optional<RaycastHit> hit;
    if (!hits.empty()) hit = hits.front();
    // The counters are read after sync(), so its own writes don't invalidate the entry: if sync
    // raises poseWrites from 7 to 9, 9 is stored. Misses are cached too, as an empty hit.
    impl.picks.push_back({frame, impl.poseWrites, impl.removals, view, screenPoint, hit});
    return hit;
}

} // namespace physics

namespace physics2d {

std::vector<RaycastHit2D> raycastAll(Scene& scene, Vec2 origin, Vec2 direction, float distance) {
    auto* w = scene.findService<PhysicsWorld>();
    if (!w) return {};
    w->impl().sync2D();
    return w->impl().rayHits2D(origin, direction, distance);
}

} // namespace physics2d

// --- the character mover ---

float CharacterMover::move(Vec3 motion) {
    m_collided = false;
    m_grounded = false;
    // The flags are already cleared, so a NaN or infinite motion reports no contact and leaves the
    // object in place.
    if (!std::isfinite(motion.x) || !std::isfinite(motion.y) || !std::isfinite(motion.z)) return 0;
    Transform& t = transform();
    Vec3 start = t.position();
    auto& impl = scene().service<PhysicsWorld>().impl();
    impl.sync();
    PhysicsWorld::Impl::MoveResult r = impl.moveCapsule(object(), start, motion, radius, height, stepOffset);
    m_collided = r.collided;
    m_grounded = r.grounded;
    if (r.position != start) t.setPosition(r.position);
    // Straight-line distance between start and end, height included: ending 3 across and 4 up
    // returns 5, whatever path the slide took.
    return Vec3::distance(start, r.position);
}

} // namespace ct
