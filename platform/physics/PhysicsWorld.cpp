// The 3D half of PhysicsWorld: Bullet's collision world (no dynamics) for rays, trigger contacts
// and the character mover's sweeps.
#include "platform/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>

namespace ct {
namespace {

// Mirrors each registered collider as a Bullet collision object and uses those objects to answer
// rays, find trigger overlaps and sweep a capsule. sync copies changed poses, sizes and trigger
// flags into them and marks them touched; updateTriggers retests the touched ones, compares the
// result with the stored pairs and queues enter and exit events for runQueue. Rays and sweeps see
// the poses last written, so a collider that has moved is found at its old place until the next
// sync. bodies and poses run in parallel by index and must grow and shrink together.
btVector3 bt(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 fromBt(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }
btQuaternion bt(Quat q) { return {q.x, q.y, q.z, q.w}; }

// add sets the user pointer before the object joins the world, so the callbacks below can cast it
// back without a null check.
PhysicsBody* bodyOf(const btCollisionObject* o) { return static_cast<PhysicsBody*>(o->getUserPointer()); }
Collider* colliderOf(const btCollisionObject* o) { return bodyOf(o)->collider; }

Vec3 absScale(Vec3 s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }

// The collider's class, found once at registration (a component never changes class).
int kindOf(const Collider& c) {
    if (dynamic_cast<const BoxCollider*>(&c)) return 0;
    if (dynamic_cast<const SphereCollider*>(&c)) return 1;
    if (dynamic_cast<const CapsuleCollider*>(&c)) return 2;
    if (dynamic_cast<const MeshCollider*>(&c)) return 3;
    return -1; // an unknown subclass stands as a unit box
}

// Gathers what a shape is built from into one comparable value, so sync can tell by a single
// comparison whether to rebuild. The scale is left to the caller, because it comes from the
// transform and not from the collider's own fields.
ShapeKey keyOf(const Collider& c, int kind) {
    ShapeKey k;
    k.center = c.center;
    // Kind -1 becomes 0, so rebuildShape takes its box branch with the 1, 1, 1 sizes of the
    // default case below.
    k.kind = kind < 0 ? 0 : kind;
    switch (kind) {
    case 0: {
        const auto& b = static_cast<const BoxCollider&>(c);
        k.dims = {b.size.x, b.size.y, b.size.z, 0};
        break;
    }
    case 1: k.dims = {static_cast<const SphereCollider&>(c).radius, 0, 0, 0}; break;
    case 2: {
        const auto& cap = static_cast<const CapsuleCollider&>(c);
        // rebuildShape uses this as an axis index, so it has to stay within 0 to 2: a direction of
        // 5 becomes 2 and the capsule lies along z.
        k.dims = {cap.radius, cap.height, float(std::clamp(cap.direction, 0, 2)), 0};
        break;
    }
    case 3: k.dims = {float(static_cast<int>(static_cast<const MeshCollider&>(c).shape)), 0, 0, 0}; break;
    default: k.dims = {1, 1, 1, 0}; break;
    }
    // No kind above needs slot 3, so the flag can share the array. Toggling isTrigger makes the
    // key differ, and sync then marks the body touched although its shape comes out the same.
    k.dims[3] = c.isTrigger ? 1.0f : 0.0f; // a change re-reads the contacts
    return k;
}

// Floor for half extents and radii, so a collider scaled to zero still gets a shape with some
// thickness.
constexpr float kMinExtent = 1e-4f;
constexpr float kSkin = 0.01f;        // the mover keeps this far from what it touches
constexpr float kInsideSlack = 1e-4f; // a ray origin this close to a surface counts as outside

// Takes half extents. They are raised to the floor first, which keeps the margin derived from them
// above zero.
std::unique_ptr<btBoxShape> boxShape(Vec3 half) {
    half = {std::max(half.x, kMinExtent), std::max(half.y, kMinExtent), std::max(half.z, kMinExtent)};
    auto shape = std::make_unique<btBoxShape>(bt(half));
    // The margin is inside the box; keep it thinner than the thinnest side.
    float margin = std::min({0.04f, half.x * 0.5f, half.y * 0.5f, half.z * 0.5f});
    // Half extents of (1, 0.05, 1) give a margin of 0.025, while (1, 1, 1) keeps 0.04. A Bullet
    // box shrinks its core by the margin, so the outer size stays the same.
    shape->setMargin(margin);
    return shape;
}

// halfHeight runs from the centre to the tip, round cap included, but Bullet wants the length
// between the two cap centres. Radius 0.5 with half height 1 gives 1; a half height below the
// radius gives 0, which is a sphere.
std::unique_ptr<btCollisionShape> capsuleShape(float radius, float halfHeight, int axis) {
    radius = std::max(radius, kMinExtent);
    float cyl = std::max(0.0f, 2.0f * (halfHeight - radius));
    if (axis == 0) return std::make_unique<btCapsuleShapeX>(radius, cyl);
    if (axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, cyl);
    return std::make_unique<btCapsuleShape>(radius, cyl);
}

// Largest scale across an axis (the round sides of capsules and cylinders).
float acrossScale(Vec3 s, int axis) {
    // A Bullet capsule has a single radius, so uneven scales take the larger one: (1, 2, 3) gives
    // 3 for axis y and 2 for axis z.
    return axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
}
float along(Vec3 v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// Works in the body's own frame. The world transform holds only rotation and position, as the
// scale is already part of half, so the local point compares directly with it.
bool inside(const PhysicsBody& b, Vec3 worldPoint) {
    btVector3 local = b.object.getWorldTransform().invXform(bt(worldPoint));
    Vec3 p = fromBt(local);
    // Shrinking by the slack lets a ray that starts on a surface still hit it. A quad's half depth
    // equals the slack, which leaves 0, so no point counts as inside a quad.
    Vec3 h = b.half - Vec3{kInsideSlack, kInsideSlack, kInsideSlack};
    switch (b.solid) {
    case SolidKind::Box: return std::fabs(p.x) < h.x && std::fabs(p.y) < h.y && std::fabs(p.z) < h.z;
    case SolidKind::Sphere: return p.length() < h.x;
    case SolidKind::Capsule: {
        float ax = along(p, b.axis);
        // half.y reaches to the tip and half.x is the radius, so this is half the straight part.
        // With 1 and 0.5 it is 0.5, and a point 0.8 along the axis is measured from the cap centre
        // at 0.5.
        float seg = std::max(0.0f, b.half.y - b.half.x);
        float clamped = std::clamp(ax, -seg, seg);
        Vec3 onAxis = b.axis == 0 ? Vec3{clamped, 0, 0} : b.axis == 1 ? Vec3{0, clamped, 0} : Vec3{0, 0, clamped};
        return Vec3::distance(p, onAxis) < h.x;
    }
    case SolidKind::Cylinder: {
        // rebuildShape builds cylinders along local y only, so x and z give the distance from the
        // axis.
        float radial = std::sqrt(p.x * p.x + p.z * p.z);
        return radial < h.x && std::fabs(p.y) < h.y;
    }
    }
    return false;
}

} // namespace

PhysicsWorld::Impl::Impl(Scene& s) : scene(s) {}

// Colliders must still be alive here, since each one's back pointer is cleared to keep it from
// naming a freed body. Objects leave the Bullet world before the bodies that own them are
// destroyed.
PhysicsWorld::Impl::~Impl() {
    for (auto& b : bodies) {
        world.removeCollisionObject(&b->object);
        b->collider->m_body = nullptr;
    }
    bodies.clear();
    poses.clear();
    for (auto& b : bodies2D) b->collider->m_body = nullptr;
    bodies2D.clear();
}

// Does nothing for a collider that already has a body. The shape must be set before the object
// joins the world, because Bullet computes the object's bounding box from it on entry.
void PhysicsWorld::Impl::add(Collider& c) {
    if (c.m_body) return;
    auto body = std::make_unique<PhysicsBody>();
    body->collider = &c;
    body->classKind = kindOf(c);
    body->object.setUserPointer(body.get());
    c.m_body = body.get();
    rebuildShape(*body, absScale(c.transform().lossyScale()));
    world.addCollisionObject(&body->object);
    poses.emplace_back();
    // The result is dropped: the call is made to fill the new slot with the current pose, so the
    // next sync has something to compare with.
    poseChanged(c.transform(), poses.back());
    writePose(*body);
    bodies.push_back(std::move(body));
    contactsStale = true;
}

// Takes the collider out and ends its overlaps at once instead of at the next updateTriggers.
// Contacts between other colliders cannot change through this, so contactsStale is left alone.
void PhysicsWorld::Impl::remove(Collider& c) {
    PhysicsBody* body = c.m_body;
    if (!body) return;
    c.m_body = nullptr;
    ++removals;
    world.removeCollisionObject(&body->object);
    auto it = std::find_if(bodies.begin(), bodies.end(), [&](const auto& b) { return b.get() == body; });
    if (it != bodies.end()) {
        // The pose at the same index goes first, because erasing the body invalidates the iterator
        // the index comes from and frees the body.
        poses.erase(poses.begin() + (it - bodies.begin()));
        bodies.erase(it);
    }

    // Overlaps it took part in end now.
    std::vector<Pair> ended;
    // erase_if keeps the order of the rest, so pairs stays sorted as the set differences in
    // updateTriggers require.
    std::erase_if(pairs, [&](const Pair& p) {
        if (p.ca != &c && p.cb != &c) return false;
        ended.push_back(p);
        return true;
    });
    if (ended.empty()) return;
    // True when a trigger handler led here. The runQueue loop further up the stack will then reach
    // the exits appended below, so a second loop must not start.
    bool nested = delivering;
    for (const Pair& p : ended) {
        // An enter still waiting in the queue is dropped with its exit: neither side hears of it.
        bool dropped = false;
        // The search starts at queueAt, which already lies past the event being delivered. That
        // enter has begun to reach its receivers, so it is not dropped and its exit is queued.
        for (size_t i = queueAt; i < queue.size(); ++i)
            if (queue[i].enter && !queue[i].cancelled && queue[i].pair == p) {
                queue[i].cancelled = true;
                dropped = true;
            }
        if (!dropped) queue.push_back({false, p});
    }
    if (!nested) runQueue();
}

// s is the absolute world scale. What half means depends on the solid: half extents for a box,
// radius in x for a sphere, radius and centre-to-tip length for a capsule, radius and half height
// for a cylinder. inside reads it by the same rule.
void PhysicsWorld::Impl::rebuildShape(PhysicsBody& b, Vec3 s) {
    const Collider& c = *b.collider;
    b.key = keyOf(c, b.classKind);
    b.key.scale = s;
    const auto& d = b.key.dims;
    switch (b.key.kind) {
    case 0:
        b.solid = SolidKind::Box;
        // A size of (2, 1, 1) under scale (1, 3, 1) gives half extents (1, 1.5, 0.5).
        b.half = Vec3::scale(absScale({d[0], d[1], d[2]}), s) * 0.5f;
        b.shape = boxShape(b.half);
        break;
    case 1:
        b.solid = SolidKind::Sphere;
        // A sphere cannot stretch, so the largest scale wins: radius 0.5 under (1, 2, 3) becomes
        // 1.5.
        b.half = {std::max(std::fabs(d[0]) * std::max({s.x, s.y, s.z}), kMinExtent), 0, 0};
        b.shape = std::make_unique<btSphereShape>(b.half.x);
        break;
    case 2: {
        b.solid = SolidKind::Capsule;
        b.axis = int(d[2]);
        float r = std::fabs(d[0]) * acrossScale(s, b.axis);
        // The height includes both caps and cannot be less than the diameter. At scale 1, radius
        // 0.5 with height 2 gives a half height of 1, while height 0.6 is raised to 0.5 and the
        // capsule becomes a sphere.
        float hh = std::max(std::fabs(d[1]) * along(s, b.axis) * 0.5f, r);
        b.half = {std::max(r, kMinExtent), hh, 0};
        b.shape = capsuleShape(r, hh, b.axis);
        break;
    }
    default:
        switch (static_cast<MeshShape>(int(d[0]))) {
        case MeshShape::Box:
            b.solid = SolidKind::Box;
            // Mesh shapes have no size of their own: the box is one unit wide before scaling, so
            // half the scale is its half extent.
            b.half = s * 0.5f;
            b.shape = boxShape(b.half);
            break;
        case MeshShape::Quad:
            b.solid = SolidKind::Box;
            // A quad is a box in the local xy plane with only the minimum thickness along z.
            b.half = {s.x * 0.5f, s.y * 0.5f, kMinExtent};
            b.shape = boxShape(b.half);
            break;
        case MeshShape::Cylinder: {
            b.solid = SolidKind::Cylinder;
            b.axis = 1;
            // The unscaled cylinder is 1 wide and 2 high, so scale (1, 1, 1) gives radius 0.5 and
            // half height 1. That is why y is not halved.
            b.half = {std::max(0.5f * std::max(s.x, s.z), kMinExtent), std::max(s.y, kMinExtent), 0};
            auto cyl = std::make_unique<btCylinderShape>(btVector3(b.half.x, b.half.y, b.half.x));
            cyl->setMargin(std::min({0.04f, b.half.x * 0.5f, b.half.y * 0.5f}));
            b.shape = std::move(cyl);
            break;
        }
        case MeshShape::Sphere:
            b.solid = SolidKind::Sphere;
            b.half = {std::max(0.5f * std::max({s.x, s.y, s.z}), kMinExtent), 0, 0};
            b.shape = std::make_unique<btSphereShape>(b.half.x);
            break;
        }
    }
    // The object keeps a plain pointer and the assignments above have freed the old shape, so this
    // has to run before anything uses the object again.
    b.object.setCollisionShape(b.shape.get());
}

// Bullet shapes are centred on their object's origin, so the collider's centre in world space
// becomes that origin. The bounding box is refreshed as well, since rays, sweeps and contact tests
// choose their candidates by it.
void PhysicsWorld::Impl::writePose(PhysicsBody& b) {
    const Transform& t = b.collider->transform();
    Vec3 centerWorld = t.transformPoint(b.collider->center);
    btTransform xf;
    xf.setOrigin(bt(centerWorld));
    xf.setRotation(bt(t.rotation()));
    b.object.setWorldTransform(xf);
    world.updateSingleAabb(&b.object);
    ++poseWrites;
}

void PhysicsWorld::Impl::sync() {
    for (size_t i = 0; i < bodies.size(); ++i) {
        PhysicsBody& b = *bodies[i];
        const Collider& c = *b.collider;
        bool moved = poseChanged(c.transform(), poses[i]);
        ShapeKey k = keyOf(c, b.classKind);
        // The scale is read again only after a move. Otherwise the stored one is reused, and the
        // comparison below reacts just to the collider's own fields.
        k.scale = moved ? absScale(c.transform().lossyScale()) : b.key.scale;
        if (!(k == b.key)) {
            rebuildShape(b, k.scale);
            // A new shape needs a new bounding box and a changed centre needs a new origin, so a
            // rebuild counts as a move even if the transform stood still.
            moved = true;
        }
        if (moved) {
            writePose(b);
            b.touched = true;
            contactsStale = true;
        }
    }
}

// --- rays ---

namespace {

// Bullet treats the returned fraction as the new end of the ray. Returning the current limit
// unchanged lets the search go on at full length.
struct RayCollector final : btCollisionWorld::RayResultCallback {
    uint32_t mask;
    bool all;
    Vec3 origin;
    float length;
    std::vector<RaycastHit> hits;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        Collider* c = colliderOf(o);
        // The clamp keeps the shift below valid for a 32-bit mask; layer 40 is treated as 31. A
        // mask of 4 lets only layer 2 through.
        int layer = std::clamp(c->object().layer, 0, 31);
        return (mask >> layer) & 1u;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        Collider* c = colliderOf(r.m_collisionObject);
        // The limit stays as it was, so a shape around the origin does not hide what lies beyond
        // it.
        if (inside(*bodyOf(r.m_collisionObject), origin)) return m_closestHitFraction; // no hit from inside
        Vec3 n = fromBt(normalInWorldSpace ? r.m_hitNormalLocal
                                           : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal);
        RaycastHit h;
        h.collider = c;
        h.object = &c->object();
        // The fraction runs from start to end of the tested segment: 0.25 on a segment of 40 is a
        // distance of 10.
        h.distance = float(r.m_hitFraction) * length;
        h.normal = n.normalized();
        hits.push_back(h);
        // In nearest-only mode each accepted hit shortens the ray. Nearer hits found later are
        // still appended, so hits can hold several until rayHits trims it.
        if (!all) m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        return m_closestHitFraction;
    }
};

} // namespace

std::vector<RaycastHit> PhysicsWorld::Impl::rayHits(const Ray& ray, float maxDistance, uint32_t layerMask, bool all) {
    Vec3 dir = ray.direction.normalized();
    // Writing the test as !(maxDistance > 0) also rejects NaN. An infinite distance passes and is
    // cut to a finite reach further down.
    if (bodies.empty() || dir.sqrLength() == 0 || !(maxDistance > 0) || !std::isfinite(ray.origin.x) ||
        !std::isfinite(ray.origin.y) || !std::isfinite(ray.origin.z))
        return {};
    // An unlimited ray ends just past the farthest corner of everything in the world.
    btVector3 lo, hi;
    broadphase.getBroadphaseAabb(lo, hi);
    Vec3 a = fromBt(lo), b = fromBt(hi);
    Vec3 far{std::max(std::fabs(a.x - ray.origin.x), std::fabs(b.x - ray.origin.x)),
             std::max(std::fabs(a.y - ray.origin.y), std::fabs(b.y - ray.origin.y)),
             std::max(std::fabs(a.z - ray.origin.z), std::fabs(b.z - ray.origin.z))};
    // Seen from the origin, a world spanning -10 to 10 on each axis gives about 17.3, so the ray
    // ends at about 18.3. The extra unit keeps the end point beyond the last surface.
    float reach = far.length() + 1.0f;
    float length = std::min(maxDistance, reach);

    RayCollector cb;
    cb.mask = layerMask;
    cb.all = all;
    cb.origin = ray.origin;
    cb.length = length;
    Vec3 to = ray.origin + dir * length;
    world.rayTest(bt(ray.origin), bt(to), cb);
    auto& hits = cb.hits;
    // Ties fall back to orderKey, so equal distances do not depend on the order in which Bullet
    // reports them. Sorting has to come before the trim to one hit.
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& x, const RaycastHit& y) {
        return x.distance != y.distance ? x.distance < y.distance : x.collider->orderKey() < y.collider->orderKey();
    });
    if (!all && hits.size() > 1) hits.resize(1);
    for (auto& h : hits) h.point = ray.origin + dir * h.distance;
    return hits;
}

// --- trigger contacts ---

namespace {

// Bullet may report several points for one object. Only real penetration counts, so shapes that
// merely touch at distance 0 do not overlap.
struct OverlapCollector final : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self;
    std::vector<Collider*> found;
    bool needsCollision(btBroadphaseProxy* proxy) const override { return proxy->m_clientObject != self; }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        if (cp.getDistance() >= 0) return 0;
        const btCollisionObject* other =
            a->getCollisionObject() == self ? b->getCollisionObject() : a->getCollisionObject();
        Collider* c = colliderOf(other);
        // Drops repeated points that arrive in a row; updateTriggers removes duplicates that
        // remain.
        if (found.empty() || found.back() != c) found.push_back(c);
        return 0;
    }
};

void sendTo(SceneObject& o, bool enter, Collider& other) {
    if (o.isDestroyed() || !o.activeInHierarchy()) return;
    const auto& comps = o.components();
    // Indexing with a fresh size on each step keeps the loop valid if a handler adds components to
    // the object.
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (!c->isActiveAndEnabled()) continue;
        if (enter) c->onTriggerEnter(other);
        else c->onTriggerExit(other);
        if (o.isDestroyed() || !o.activeInHierarchy()) return; // a handler switched it off
    }
}

// A cheap box test that spares the exact pair test. Both objects must be in the world, as the
// boxes come from their broadphase handles.
bool aabbsOverlap(const btCollisionObject& a, const btCollisionObject& b) {
    const btBroadphaseProxy* pa = a.getBroadphaseHandle();
    const btBroadphaseProxy* pb = b.getBroadphaseHandle();
    return TestAabbAgainstAabb2(pa->m_aabbMin, pa->m_aabbMax, pb->m_aabbMin, pb->m_aabbMax);
}

} // namespace

void PhysicsWorld::Impl::updateTriggers() {
    // Contacts change only when a collider moved, changed or came or went, and then only the
    // contacts of those colliders: the others' stand as they were.
    if (!contactsStale) return;
    // Cleared before any handler runs, so a collider added by a handler sets it again for the next
    // call.
    contactsStale = false;
    std::vector<Pair> now;
    auto record = [&](Collider* t, const std::vector<Collider*>& found) {
        for (Collider* o : found) {
            // The lower orderKey goes first, so two colliders give an equal pair whichever of them
            // reported the overlap.
            if (o->orderKey() < t->orderKey()) now.push_back({o->orderKey(), t->orderKey(), o, t});
            else now.push_back({t->orderKey(), o->orderKey(), t, o});
        }
    };
    // m_body cannot be null here, because remove erases the pairs of a collider that loses its
    // body. A touched trigger that has turned solid is not carried over, so its pair with another
    // solid ends.
    for (const Pair& p : pairs)
        if (!p.ca->m_body->touched && !p.cb->m_body->touched) now.push_back(p);
    // A trigger that moved is tested against everything; a solid one that moved against each
    // trigger that stayed, always from the trigger's side as a full pass would.
    for (auto& bp : bodies) {
        if (!bp->touched || !bp->collider->isTrigger) continue;
        OverlapCollector cb;
        cb.self = &bp->object;
        world.contactTest(&bp->object, cb);
        record(bp->collider, cb.found);
    }
    for (auto& moved : bodies) {
        if (!moved->touched || moved->collider->isTrigger) continue;
        for (auto& bp : bodies) {
            // Triggers that moved were handled by the first loop, so only those that stayed are
            // tried here. Two solid colliders are never tested against each other.
            if (bp->touched || !bp->collider->isTrigger || !aabbsOverlap(bp->object, moved->object)) continue;
            OverlapCollector cb;
            cb.self = &bp->object;
            world.contactPairTest(&bp->object, &moved->object, cb);
            record(bp->collider, cb.found);
        }
    }
    for (auto& bp : bodies) bp->touched = false;
    // Two overlapping triggers that both moved are recorded once from each side. Sorting brings
    // the copies together for unique and gives the set differences the order they need.
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());

    std::vector<Pair> left, entered;
    std::set_difference(pairs.begin(), pairs.end(), now.begin(), now.end(), std::back_inserter(left));
    std::set_difference(now.begin(), now.end(), pairs.begin(), pairs.end(), std::back_inserter(entered));
    if (left.empty() && entered.empty()) return;
    // Stored before any handler runs, so a remove called from a handler finds the new pairs and
    // can end them or cancel their waiting enters.
    pairs = std::move(now);
    for (const Pair& p : left) queue.push_back({false, p});
    for (const Pair& p : entered) queue.push_back({true, p});
    runQueue();
}

void PhysicsWorld::Impl::runQueue() {
    delivering = true;
    // Handlers may switch colliders off, which appends exits; entries stay valid within the frame
    // because components are freed only at the end-of-frame flush.
    while (queueAt < queue.size()) {
        // Taken by copy, because a handler may append to the queue and move its storage. The index
        // advances before delivery so that remove searches only events still waiting.
        Event e = queue[queueAt];
        ++queueAt;
        if (!e.cancelled) deliver(e);
    }
    queue.clear();
    queueAt = 0;
    delivering = false;
}

// Each side is told about the other, the one with the lower orderKey first. sendTo checks each
// object when its turn comes, so a side switched off by the first handler is skipped.
void PhysicsWorld::Impl::deliver(const Event& e) {
    sendTo(e.pair.ca->object(), e.enter, *e.pair.cb);
    sendTo(e.pair.cb->object(), e.enter, *e.pair.ca);
}

// --- the character mover ---

namespace {

struct SweepCollector final : btCollisionWorld::ConvexResultCallback {
    SceneObject* self;
    Vec3 dir;
    Vec3 normal;
    // Triggers never block the mover, and neither do its own colliders or those of objects below
    // it in the hierarchy.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        Collider* c = colliderOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        if (c->isTrigger) return false;
        SceneObject& o = c->object();
        return &o != self && !o.transform().isChildOf(self->transform());
    }
    // An ignored surface leaves the limit unchanged and the sweep goes on. Moving along (1, 0, 0),
    // a floor normal (0, 1, 0) gives 0 and is passed, while a wall normal (-1, 0, 0) gives -1 and
    // stops it.
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        Vec3 n =
            fromBt(normalInWorldSpace ? r.m_hitNormalLocal
                                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal)
                .normalized();
        // Surfaces the capsule moves along or away from do not stop it (the floor under a step,
        // a wall it starts against while walking off).
        if (Vec3::dot(n, dir) >= -1e-4f) return m_closestHitFraction;
        if (r.m_hitFraction < m_closestHitFraction) {
            m_closestHitFraction = r.m_hitFraction;
            normal = n;
        }
        return m_closestHitFraction;
    }
};

} // namespace

// start and the returned position are the bottom of the capsule, not its centre. The move is split
// into sweeps up, across and down, each starting where the previous one ended.
PhysicsWorld::Impl::MoveResult PhysicsWorld::Impl::moveCapsule(SceneObject& self, Vec3 start, Vec3 motion, float radius,
                                                               float height, float stepOffset) {
    MoveResult res;
    radius = std::max(radius, 0.01f);
    // The height cannot be less than the diameter: radius 0.5 with height 0.8 becomes height 1, a
    // sphere.
    height = std::max(height, 2.0f * radius);
    btCapsuleShape capsule(radius, height - 2.0f * radius);
    Vec3 up = Vec3::up() * (height * 0.5f); // from the bottom to the capsule's centre

    // Sweeps the capsule from `from` by `delta`; returns the distance it may go and the hit normal.
    auto sweep = [&](Vec3 from, Vec3 delta, Vec3* normal) -> float {
        float len = delta.length();
        if (len < 1e-6f) return len;
        SweepCollector cb;
        cb.self = &self;
        cb.dir = delta / len;
        btTransform a, b;
        a.setIdentity();
        b.setIdentity();
        a.setOrigin(bt(from + up));
        b.setOrigin(bt(from + delta + up));
        world.convexSweepTest(&capsule, a, b, cb);
        if (!cb.hasHit()) return len;
        if (normal) *normal = cb.normal;
        // Stops one skin short of the surface: a hit halfway along 2 units allows 0.99. The floor
        // at 0 keeps a capsule already closer than the skin from being pushed backwards.
        return std::max(0.0f, float(cb.m_closestHitFraction) * len - kSkin);
    };

    Vec3 pos = start;
    // 1. Up: the step lift and any upward motion.
    float lift = std::max(0.0f, stepOffset) + std::max(0.0f, motion.y);
    if (lift > 0) {
        float got = sweep(pos, Vec3::up() * lift, nullptr);
        // A ceiling that merely shortens the step lift is not reported; it counts only when upward
        // motion was asked for.
        if (got < lift - 1e-5f && motion.y > 0) res.collided = true;
        lift = got;
        pos.y += lift;
    }
    // 2. Across: slide along what it meets.
    Vec3 wish{motion.x, 0, motion.z};
    Vec3 remaining = wish;
    for (int i = 0; i < 4 && remaining.sqrLength() > 1e-12f; ++i) {
        Vec3 n;
        float len = remaining.length();
        float got = sweep(pos, remaining, &n);
        Vec3 dir = remaining / len;
        pos += dir * got;
        // sweep returns the full length only when nothing stopped it. A hit costs at least the
        // skin or gives 0, so this cannot mistake a blocked sweep for a free one.
        if (got >= len) break;
        res.collided = true;
        Vec3 rest = remaining - dir * got;
        Vec3 flat{n.x, 0, n.z};
        // The normal is flattened so that a slope acts as an upright wall and the slide stays
        // level. A nearly vertical normal has no usable flat part and is taken as it is.
        Vec3 across = flat.sqrLength() > 1e-6f ? flat.normalized() : n;
        // Removes the part that points into the wall: a rest of (1, 0, 1) against normal (-1, 0,
        // 0) leaves (0, 0, 1).
        rest -= across * Vec3::dot(rest, across);
        rest.y = 0;
        // Compared with the original wish, not the last direction, so several slides in a row
        // cannot gradually turn the motion round.
        if (Vec3::dot(rest, wish) <= 0) break; // into a corner: no moving backwards
        remaining = rest;
    }
    // 3. Down: back by the lift plus any downward motion, landing on what is below.
    // The sweep looks a little further than it goes, so standing on the floor counts as grounded.
    float drop = lift + std::max(0.0f, -motion.y);
    // With a drop of 0.3 and a floor 0.31 below, the probe is 0.32 and the sweep returns 0.30.
    // That is short of the probe, so the floor is noticed and the capsule lands one skin above it.
    float probe = drop + 2.0f * kSkin;
    Vec3 n;
    float got = sweep(pos, Vec3::up() * -probe, &n);
    if (got < probe - 1e-5f) {
        // A normal with y above 0.5 belongs to a surface less than 60 degrees from level. Anything
        // steeper does not carry the mover.
        res.grounded = n.y > 0.5f;
        if (!res.grounded && got < drop) res.collided = true;
    }
    // The extra reach of the probe is for looking only and is never travelled.
    pos.y -= std::min(got, drop);
    res.position = pos;
    return res;
}

} // namespace ct
