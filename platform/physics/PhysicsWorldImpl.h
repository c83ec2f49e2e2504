#pragma once
// Private to platform/physics: the Bullet and Box2D worlds behind PhysicsWorld. Nothing outside
// this folder includes it.
#include "platform/physics/Physics.h"

#include <box2d/box2d.h>
#include <btBulletCollisionCommon.h>

#include <array>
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
// at a fraction of the cost of building the matrix.
struct PoseLink {
    const Transform* t;
    Vec3 position;
    Quat rotation;
    Vec3 scale;
    bool operator==(const PoseLink&) const = default;
};
using PoseChain = std::vector<PoseLink>;

// True (and the chain refreshed) when any link differs from what `chain` holds.
inline bool poseChanged(const Transform& t, PoseChain& chain) {
    size_t i = 0;
    bool changed = false;
    for (const Transform* at = &t; at; at = at->parent(), ++i) {
        PoseLink link{at, at->localPosition, at->localRotation, at->localScale};
        if (i < chain.size() && chain[i] == link) continue;
        changed = true;
        if (i < chain.size()) chain[i] = link;
        else chain.push_back(link);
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
    Collider* collider = nullptr;
    int classKind = -1; // which Collider subclass; -1 unknown
    btCollisionObject object;
    std::unique_ptr<btCollisionShape> shape;
    PoseChain pose;
    ShapeKey key;
    SolidKind solid = SolidKind::Box;
    Vec3 half;    // box half extents; sphere: x radius; capsule/cylinder: x radius, y half height
    int axis = 1; // capsule and cylinder axis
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

    Scene& scene;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btNullPairCache pairCache;
    btDbvtBroadphase broadphase{&pairCache};
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    std::vector<std::unique_ptr<PhysicsBody>> bodies; // registration order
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
