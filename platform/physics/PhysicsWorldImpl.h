#pragma once
// Private to platform/physics: the Bullet and Box2D worlds behind PhysicsWorld. Nothing outside
// this folder includes it.
#include "platform/physics/Physics.h"

#include <box2d/box2d.h>
#include <btBulletCollisionCommon.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace ct {

// The shape fields of a collider, with its world scale, as last written to Bullet.
struct ShapeKey {
    int kind = -1; // 0 box, 1 sphere, 2 capsule, 3 mesh
    std::array<float, 4> dims{};
    Vec3 center;
    Vec3 scale;
    bool operator==(const ShapeKey&) const = default;
};

// The local pose of a collider's object and of each ancestor, root last, as last written. The
// world matrix is a function of this chain, so comparing it tells whether the world pose changed,
// at a fraction of the cost of building the matrix. The values are compared bit for bit: equal
// bits give the same matrix.
struct PoseLink {
    const Transform* t;
    std::array<float, 10> local; // position, rotation, scale
};
static_assert(sizeof(Vec3) == 3 * sizeof(float) && sizeof(Quat) == 4 * sizeof(float));

// The first links live in the chain itself, so checking a collider that stayed touches no
// further memory than its own transforms.
class PoseChain {
public:
    size_t size() const { return m_size; }
    PoseLink& operator[](size_t i) { return i < kNear ? m_near[i] : m_far[i - kNear]; }
    void push_back(const PoseLink& l) {
        if (m_size < kNear) m_near[m_size] = l;
        else m_far.push_back(l);
        ++m_size;
    }
    void resize(size_t n) {
        m_size = n;
        m_far.resize(n > kNear ? n - kNear : 0);
    }

private:
    static constexpr size_t kNear = 4;
    std::array<PoseLink, kNear> m_near;
    std::vector<PoseLink> m_far;
    size_t m_size = 0;
};

// The link's values equal the transform's, bit for bit. Each field is compared where it lies:
// a copy into one buffer first would be read back wider than it was written, which the CPU
// cannot forward from its store queue and makes the check of an unmoved collider a stall.
inline bool sameLocal(const PoseLink& held, const Transform& t) {
    return std::memcmp(&held.local[0], &t.localPosition, sizeof(Vec3)) == 0 &&
           std::memcmp(&held.local[3], &t.localRotation, sizeof(Quat)) == 0 &&
           std::memcmp(&held.local[7], &t.localScale, sizeof(Vec3)) == 0;
}

inline PoseLink linkOf(const Transform& t) {
    PoseLink l{&t, {}};
    std::memcpy(&l.local[0], &t.localPosition, sizeof(Vec3));
    std::memcpy(&l.local[3], &t.localRotation, sizeof(Quat));
    std::memcpy(&l.local[7], &t.localScale, sizeof(Vec3));
    return l;
}

// True (and the chain refreshed) when any link differs from what `chain` holds.
inline bool poseChanged(const Transform& t, PoseChain& chain) {
    size_t i = 0;
    bool changed = false;
    for (const Transform* at = &t; at; at = at->parent(), ++i) {
        if (i < chain.size()) {
            PoseLink& held = chain[i];
            if (held.t == at && sameLocal(held, *at)) continue;
            held = linkOf(*at);
        } else {
            chain.push_back(linkOf(*at));
        }
        changed = true;
    }
    if (i != chain.size()) {
        chain.resize(i);
        changed = true;
    }
    return changed;
}

// What a shape is in the body's own frame, for the "ray starts inside" test.
enum class SolidKind { Box, Sphere, Capsule, Cylinder };

struct PhysicsBody {
    // What every sync reads comes first, together; the pose chain is kept apart, in
    // PhysicsWorld::Impl::poses.
    Collider* collider = nullptr;
    int classKind = -1; // which Collider subclass; -1 unknown
    ShapeKey key;
    btCollisionObject object;
    std::unique_ptr<btCollisionShape> shape;
    SolidKind solid = SolidKind::Box;
    Vec3 half;    // box half extents; sphere: x radius; capsule/cylinder: x radius, y half height
    int axis = 1; // capsule and cylinder axis
    bool touched = true; // came, moved or changed since the last contact pass
};

struct PhysicsBody2D {
    Collider2D* collider = nullptr;
    int classKind = -1;
    b2Body* body = nullptr;
    b2Fixture* fixture = nullptr;
    PoseChain pose;
    ShapeKey key;
};

struct PhysicsWorld::Impl {
    explicit Impl(Scene& s);
    ~Impl();

    void add(Collider& c);
    void remove(Collider& c);
    void sync();
    void updateTriggers();
    std::vector<RaycastHit> rayHits(const Ray& ray, float maxDistance, uint32_t layerMask, bool all);

    struct MoveResult {
        Vec3 position;
        bool collided = false;
        bool grounded = false;
    };
    MoveResult moveCapsule(SceneObject& self, Vec3 start, Vec3 motion, float radius, float height, float stepOffset);

    void add2D(Collider2D& c);
    void remove2D(Collider2D& c);
    void sync2D();
    void updateTriggers2D();
    std::vector<RaycastHit2D> rayHits2D(Vec2 origin, Vec2 direction, float distance);

    // A trigger contact, keyed by the two colliders' creation-order keys (a < b).
    struct Pair {
        uint64_t a, b;
        Collider* ca;
        Collider* cb;
        auto operator<=>(const Pair& o) const { return a != o.a ? a <=> o.a : b <=> o.b; }
        bool operator==(const Pair& o) const { return a == o.a && b == o.b; }
    };
    struct Pair2D {
        uint64_t a, b;
        Collider2D* ca;
        Collider2D* cb;
        auto operator<=>(const Pair2D& o) const { return a != o.a ? a <=> o.a : b <=> o.b; }
        bool operator==(const Pair2D& o) const { return a == o.a && b == o.b; }
    };
    struct Event {
        bool enter;
        Pair pair;
        bool cancelled = false;
    };

    // With no dynamics, contacts and their algorithms live only within one query: small pools
    // do (Bullet allocates past them), and a world is made without filling 4096-entry ones.
    static btDefaultCollisionConstructionInfo smallPools() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 64;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 64;
        return info;
    }

    Scene& scene;
    btDefaultCollisionConfiguration config{smallPools()};
    btCollisionDispatcher dispatcher{&config};
    btNullPairCache pairCache;
    btDbvtBroadphase broadphase{&pairCache};
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    std::vector<std::unique_ptr<PhysicsBody>> bodies; // registration order
    std::vector<PoseChain> poses;                     // one per body, side by side: a sync reads them in a row
    std::vector<Pair> pairs;                          // sorted
    std::vector<Event> queue;                         // trigger events being delivered
    size_t queueAt = 0;
    bool delivering = false;
    bool contactsStale = false; // something moved, changed, came or went since the last contact pass

    std::unique_ptr<b2World> world2D;
    std::vector<std::unique_ptr<PhysicsBody2D>> bodies2D;
    std::vector<Pair2D> pairs2D; // sorted

    uint64_t poseWrites = 0;
    uint64_t removals = 0;

    // This frame's picks from the main viewpoint, one per screen point asked about: every picker
    // that asks about the same point in the same frame gets the same hit from one ray, even if
    // something moved in between. An entry holds while no collider came or went and no pose was
    // written (a ray, a trigger pass or a pick elsewhere found a move) since it was cast.
    struct Pick {
        uint64_t frame;
        uint64_t poseWrites, removals;
        const void* view; // the main viewpoint it was cast from
        Vec2 point;
        std::optional<RaycastHit> hit;
    };
    std::vector<Pick> picks;
    uint64_t pickRays = 0;

private:
    void writePose(PhysicsBody& b);
    void rebuildShape(PhysicsBody& b, Vec3 scale);
    void deliver(const Event& e);
    void runQueue();
    void writePose2D(PhysicsBody2D& b);
};

} // namespace ct
