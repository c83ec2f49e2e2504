// The 2D half of PhysicsWorld on Box2D. Every 2D collider is a sensor fixture on a body of its own:
// nothing is ever solved, Box2D only finds overlaps and answers rays. Bodies are dynamic (Box2D
// makes contacts only where one side is) and never sleep.
#include "platform/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>

namespace ct {
namespace {

// Gives each registered 2D collider one Box2D body with one fixture, and keeps both in step with
// the collider's transform and sizes. sync2D calls writePose2D for what changed, updateTriggers2D
// steps the world and compares the touching pairs with pairs2D, and rayHits2D queries the same
// fixtures. Contacts and rays see the poses last written, so sync2D has to run first for moves to
// count. Only enter events are sent; a pair that ends simply leaves pairs2D.
constexpr float kFar2D = 1e5f; // an unlimited 2D ray ends here

// writePose2D stores the collider in the fixture's user data, which is what makes this cast valid.
Collider2D* colliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

int kindOf(const Collider2D& c) {
    if (dynamic_cast<const BoxCollider2D*>(&c)) return 0;
    if (dynamic_cast<const CircleCollider2D*>(&c)) return 1;
    return -1;
}

// An unknown class is keyed as a box of size 1 by 1. As in 3D the scale is left to the caller, and
// slot 3 holds the trigger flag so that toggling it counts as a change.
ShapeKey keyOf(const Collider2D& c, int kind) {
    ShapeKey k;
    k.center = {c.offset.x, c.offset.y, 0};
    k.kind = kind == 1 ? 1 : 0;
    if (kind == 0) {
        const auto& b = static_cast<const BoxCollider2D&>(c);
        k.dims = {b.size.x, b.size.y, 0, 0};
    } else if (kind == 1) {
        k.dims = {static_cast<const CircleCollider2D&>(c).radius, 0, 0, 0};
    } else {
        k.dims = {1, 1, 0, 0};
    }
    k.dims[3] = c.isTrigger ? 1.0f : 0.0f;
    return k;
}

// Angle about z of a world rotation.
float angleOf(Quat q) {
    // Turns the x axis and measures it in the xy plane: a quarter turn about z gives (0, 1, 0) and
    // so pi/2. Tilt out of the plane is lost.
    Vec3 r = q * Vec3::right();
    return std::atan2(r.y, r.x);
}

} // namespace

// The Box2D world is created with the first collider, so the other 2D methods must allow for its
// absence. The new body has no fixture yet, which makes writePose2D build one.
void PhysicsWorld::Impl::add2D(Collider2D& c) {
    if (c.m_body) return;
    if (!world2D) world2D = std::make_unique<b2World>(b2Vec2(0, 0));
    auto body = std::make_unique<PhysicsBody2D>();
    body->collider = &c;
    body->classKind = kindOf(c);
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.gravityScale = 0;
    def.fixedRotation = true;
    def.allowSleep = false;
    body->body = world2D->CreateBody(&def);
    c.m_body = body.get();
    poseChanged(c.transform(), body->pose);
    writePose2D(*body);
    bodies2D.push_back(std::move(body));
}

void PhysicsWorld::Impl::remove2D(Collider2D& c) {
    PhysicsBody2D* body = c.m_body;
    if (!body) return;
    c.m_body = nullptr;
    // Destroying the body also destroys its fixture and contacts, so the contact list no longer
    // leads to this collider. It must come before the erase that frees the record.
    world2D->DestroyBody(body->body);
    auto it = std::find_if(bodies2D.begin(), bodies2D.end(), [&](const auto& b) { return b.get() == body; });
    if (it != bodies2D.end()) bodies2D.erase(it);
    // Erasing keeps the rest sorted, which the binary search in updateTriggers2D needs when a
    // handler calls this in the middle of delivery.
    std::erase_if(pairs2D, [&](const Pair2D& p) { return p.ca == &c || p.cb == &c; });
}

void PhysicsWorld::Impl::writePose2D(PhysicsBody2D& b) {
    const Collider2D& c = *b.collider;
    const Transform& t = c.transform();
    Vec3 s = t.lossyScale();
    ShapeKey k = keyOf(c, b.classKind);
    k.scale = {std::fabs(s.x), std::fabs(s.y), 0};
    // The size is fixed inside the fixture, so a changed key means replacing it. A plain move
    // keeps the fixture and only sets the transform.
    if (!b.fixture || !(k == b.key)) {
        if (b.fixture) b.body->DestroyFixture(b.fixture);
        b2FixtureDef fd;
        fd.isSensor = true;
        fd.density = 0;
        fd.userData.pointer = reinterpret_cast<uintptr_t>(&c);
        // Box2D transforms carry no scale, so the offset is scaled here: (1, 0) under scale (2, 1)
        // becomes (2, 0).
        b2Vec2 center(k.center.x * k.scale.x, k.center.y * k.scale.y);
        b2PolygonShape box;
        b2CircleShape circle;
        if (k.kind == 1) {
            // A circle stays round by taking the larger scale: radius 0.5 under (2, 1) becomes 1.
            // The lower limit keeps a zero size from giving an empty shape.
            circle.m_radius = std::max(std::fabs(k.dims[0]) * std::max(k.scale.x, k.scale.y), 1e-3f);
            circle.m_p = center;
            fd.shape = &circle;
        } else {
            float hx = std::max(std::fabs(k.dims[0]) * k.scale.x * 0.5f, 1e-3f);
            float hy = std::max(std::fabs(k.dims[1]) * k.scale.y * 0.5f, 1e-3f);
            box.SetAsBox(hx, hy, center, 0);
            fd.shape = &box;
        }
        // CreateFixture copies the shape, so the local box and circle may go out of scope
        // afterwards.
        b.fixture = b.body->CreateFixture(&fd);
        b.key = k;
    }
    Vec3 p = t.position();
    b.body->SetTransform(b2Vec2(p.x, p.y), angleOf(t.rotation()));
    ++poseWrites;
}

void PhysicsWorld::Impl::sync2D() {
    for (auto& bp : bodies2D) {
        PhysicsBody2D& b = *bp;
        bool moved = poseChanged(b.collider->transform(), b.pose);
        ShapeKey k = keyOf(*b.collider, b.classKind);
        // The old scale is borrowed so that only the collider's own fields are compared;
        // writePose2D reads the real one when it runs.
        k.scale = b.key.scale;
        if (moved || !(k == b.key)) writePose2D(b);
    }
}

void PhysicsWorld::Impl::updateTriggers2D() {
    if (!world2D || bodies2D.empty()) return;
    world2D->Step(0, 0, 0); // finds new contacts and refreshes touching; solves nothing at dt 0
    std::vector<Pair2D> now;
    for (b2Contact* ct = world2D->GetContactList(); ct; ct = ct->GetNext()) {
        if (!ct->IsTouching()) continue;
        Collider2D* a = colliderOf(ct->GetFixtureA());
        Collider2D* b = colliderOf(ct->GetFixtureB());
        // At least one side has to be a trigger. Every fixture is a sensor, so Box2D also reports
        // two solid colliders that overlap.
        if (!a->isTrigger && !b->isTrigger) continue;
        if (b->orderKey() < a->orderKey()) std::swap(a, b);
        now.push_back({a->orderKey(), b->orderKey(), a, b});
    }
    // The contact list has no useful order, but the set difference and the binary search need one.
    // With one fixture per body a pair appears once, so there are no duplicates to remove.
    std::sort(now.begin(), now.end());
    std::vector<Pair2D> entered;
    std::set_difference(now.begin(), now.end(), pairs2D.begin(), pairs2D.end(), std::back_inserter(entered));
    // Replaced before delivery, so a handler that removes a collider takes its pairs out of the
    // list checked below.
    pairs2D = std::move(now);
    for (const Pair2D& p : entered) {
        // A handler may have switched either collider off in the meantime.
        if (!std::binary_search(pairs2D.begin(), pairs2D.end(), p)) continue;
        for (int side = 0; side < 2; ++side) {
            SceneObject& o = (side == 0 ? p.ca : p.cb)->object();
            Collider2D& other = side == 0 ? *p.cb : *p.ca;
            if (o.isDestroyed() || !o.activeInHierarchy()) continue;
            const auto& comps = o.components();
            for (size_t i = 0; i < comps.size(); ++i) {
                if (!comps[i]->isActiveAndEnabled()) continue;
                comps[i]->onTriggerEnter2D(other);
                if (o.isDestroyed() || !o.activeInHierarchy()) break;
            }
        }
    }
}

std::vector<RaycastHit2D> PhysicsWorld::Impl::rayHits2D(Vec2 origin, Vec2 direction, float distance) {
    std::vector<RaycastHit2D> hits;
    if (!world2D || bodies2D.empty() || !std::isfinite(origin.x) || !std::isfinite(origin.y) || !(distance >= 0))
        return hits;
    b2Vec2 o(origin.x, origin.y);

    // Colliders the ray starts in.
    struct PointQuery final : b2QueryCallback {
        b2Vec2 p;
        std::vector<Collider2D*> found;
        bool ReportFixture(b2Fixture* f) override {
            if (f->TestPoint(p)) found.push_back(colliderOf(f));
            return true;
        }
    } pq;
    pq.p = o;
    // The query returns fixtures whose bounding boxes meet this tiny square; TestPoint then
    // decides by the exact shape.
    b2AABB box;
    box.lowerBound = o - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = o + b2Vec2(1e-4f, 1e-4f);
    world2D->QueryAABB(&pq, box);
    // Unlike the 3D rays, a collider around the origin is a hit, at distance 0 and with the origin
    // as its point. A zero direction or length returns just these.
    for (Collider2D* c : pq.found) hits.push_back({c, &c->object(), origin, 0});

    Vec2 dir = direction.normalized();
    float len = std::min(distance, kFar2D);
    if (dir.x != 0 || dir.y != 0) {
        // Box2D does not accept a ray of zero length, so a distance of 0 stops at the point query.
        if (len > 0) {
            struct RayQuery final : b2RayCastCallback {
                std::vector<RaycastHit2D>* hits;
                const std::vector<Collider2D*>* skip;
                float len;
                float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2&, float fraction) override {
                    Collider2D* c = colliderOf(f);
                    // Colliders found around the origin are already listed at distance 0 and must
                    // not appear a second time.
                    if (std::find(skip->begin(), skip->end(), c) == skip->end())
                        hits->push_back({c, &c->object(), {point.x, point.y}, fraction * len});
                    return 1; // keep going: every hit is wanted
                }
            } rq;
            rq.hits = &hits;
            rq.skip = &pq.found;
            rq.len = len;
            world2D->RayCast(&rq, o, b2Vec2(origin.x + dir.x * len, origin.y + dir.y * len));
        }
    }
    // Box2D reports hits in no set order. Sorting puts the nearest first, and orderKey settles
    // ties such as several colliders around the origin.
    std::sort(hits.begin(), hits.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.collider->orderKey() < b.collider->orderKey();
    });
    return hits;
}

} // namespace ct
