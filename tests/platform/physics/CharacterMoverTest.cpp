#include "platform/physics/Physics.h"
#include "tests/support/TestScene.h"

#include <gtest/gtest.h>

namespace ct {
namespace {

using test::TestScene;

// A floor whose top is at y = 0, a wall along z at x = 2 (its face at x = 1.75), and the waiter
// (radius 0.35) standing at the origin with a trigger capsule of his own.
struct Dining {
    TestScene t;
    CharacterMover* mover;

    Dining() {
        Scene& s = t.scene();
        SceneObject& floor = s.createObject("Floor");
        floor.transform().localPosition = {0, -0.05f, 0};
        floor.addComponent<BoxCollider>().size = {40, 0.1f, 40};
        solid("Wall", {2, 1, 0}, {0.5f, 2, 20});
        SceneObject& w = s.createObject("Waiter");
        mover = &w.addComponent<CharacterMover>();
        auto& own = w.addComponent<CapsuleCollider>();
        own.center = {0, 0.9f, 0};
        own.radius = 0.35f;
        own.height = 1.8f;
        t.step();
    }
    SceneObject& solid(const char* name, Vec3 pos, Vec3 size) {
        SceneObject& o = t.scene().createObject(name);
        o.transform().localPosition = pos;
        o.addComponent<BoxCollider>().size = size;
        return o;
    }
    Vec3 pos() { return mover->transform().position(); }
    void walk(Vec3 perFrame, int frames) {
        for (int i = 0; i < frames; ++i) mover->move(perFrame);
    }
};

TEST(CharacterMoverTest, WalksFreelyOnTheFloor) {
    Dining d;
    float covered = d.mover->move({1, 0, 0.5f});
    EXPECT_NEAR(covered, std::sqrt(1.25f), 0.02f);
    EXPECT_NEAR(d.pos().x, 1, 1e-3f);
    EXPECT_NEAR(d.pos().z, 0.5f, 1e-3f);
    EXPECT_NEAR(d.pos().y, 0, 0.02f); // stays on the floor
    EXPECT_FALSE(d.mover->collidedLastMove());
    EXPECT_TRUE(d.mover->isGrounded());
}

TEST(CharacterMoverTest, StopsAtAWall) {
    Dining d;
    d.walk({0.2f, 0, 0}, 20);
    EXPECT_NEAR(d.pos().x, 1.75f - 0.35f, 0.03f);
    EXPECT_LT(d.pos().x, 1.75f - 0.35f + 1e-4f);
    EXPECT_NEAR(d.pos().z, 0, 1e-3f);
    EXPECT_TRUE(d.mover->collidedLastMove());
    EXPECT_NEAR(d.mover->move({0.5f, 0, 0}), 0, 1e-3f);
    // Away from the wall is free again.
    d.mover->move({-0.5f, 0, 0});
    EXPECT_FALSE(d.mover->collidedLastMove());
}

TEST(CharacterMoverTest, SlidesAlongAWallWhenWalkingAtItAtAnAngle) {
    Dining d;
    d.walk({0.3f, 0, 0.3f}, 20); // 6 m along z asked for, the wall stops x
    EXPECT_NEAR(d.pos().x, 1.4f, 0.03f);
    EXPECT_GT(d.pos().z, 5.5f);
    EXPECT_TRUE(d.mover->collidedLastMove());
}

TEST(CharacterMoverTest, FurnitureBlocksAndSlidesButLowStepsAreClimbed) {
    Dining d;
    d.solid("Table", {-2, 0.375f, 0}, {1, 0.75f, 1}); // x from -2.5 to -1.5
    d.walk({-0.2f, 0, 0}, 20);
    EXPECT_NEAR(d.pos().x, -1.5f + 0.35f, 0.03f);
    // Off-centre, the round capsule slides around the table's corner.
    d.mover->transform().setPosition({0, 0, 0.6f});
    d.walk({-0.2f, 0, 0}, 30);
    EXPECT_LT(d.pos().x, -2.5f);
    EXPECT_GT(d.pos().z, 0.6f);

    Dining up;
    up.solid("Step", {-3, 0.1f, 0}, {2, 0.2f, 4}); // top at 0.2, below the 0.3 step offset
    up.walk({-0.2f, 0, 0}, 15);
    EXPECT_NEAR(up.pos().x, -3, 1e-3f);
    EXPECT_NEAR(up.pos().y, 0.2f, 0.02f);
    EXPECT_TRUE(up.mover->isGrounded());
}

TEST(CharacterMoverTest, TriggersAndOwnCollidersDoNotBlock) {
    Dining d;
    SceneObject& zone = d.t.scene().createObject("Zone");
    zone.transform().localPosition = {1, 1, 0};
    auto& trig = zone.addComponent<BoxCollider>();
    trig.isTrigger = true;
    trig.size = {0.5f, 2, 2};
    d.mover->move({1.2f, 0, 0});
    EXPECT_NEAR(d.pos().x, 1.2f, 1e-3f);
}

TEST(CharacterMoverTest, DownwardMotionLandsOnTheFloorAndNoFloorMeansNoFall) {
    Dining d;
    d.mover->transform().setPosition({0, 1, 0});
    d.mover->move({0, -5, 0});
    EXPECT_NEAR(d.pos().y, 0, 0.02f);
    EXPECT_TRUE(d.mover->isGrounded());

    TestScene empty;
    auto& m = empty.scene().createObject("W").addComponent<CharacterMover>();
    m.move({1, 0, 0});
    EXPECT_NEAR(m.transform().position().x, 1, 1e-4f);
    EXPECT_NEAR(m.transform().position().y, 0, 1e-4f);
    EXPECT_FALSE(m.isGrounded());
}

} // namespace
} // namespace ct
