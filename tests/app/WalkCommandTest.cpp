// The play script's walk command steers the waiter along the navigation mesh with the movement input.
#include "app/WalkCommand.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/Physics.h"
#include "tests/support/TestScene.h"

#include <gtest/gtest.h>

namespace ct {
namespace {

// Stands for the waiter's controller: walks by the movement axes (world x and z) at 3 m/s.
class AxisWalker final : public Component {
protected:
    // The two axes become world x and z, with no vertical part. Scaling by deltaTime keeps the
    // speed the same for any step length: full x input for 0.02 s moves 0.06 m. Without a
    // CharacterMover the object stays put.
    void onUpdate() override {
        Vec2 a = Input::of(scene()).axes();
        if (auto* mover = object().getComponent<CharacterMover>())
            mover->move(Vec3{a.x, 0, a.y} * (3.0f * time().deltaTime));
    }
};

// Returns the new object so that the caller can add the floor or obstacle marker in the same
// statement.
SceneObject& box(Scene& s, const char* name, Vec3 pos, Vec3 size) {
    SceneObject& o = s.createObject(name);
    o.transform().localPosition = pos;
    o.addComponent<BoxCollider>().size = size;
    return o;
}

TEST(WalkCommandTest, WalksAroundATableToTheTarget) {
    test::TestScene t;
    Scene& s = t.scene();
    box(s, "Floor", {0, -0.05f, 0}, {12, 0.1f, 8}).addComponent<NavFloor>();
    // The table spans x from -1 to 1 and z from -2 to 2 on a floor reaching 6 and 4 from the
    // centre. The straight way from x -4 to x 4 is blocked, which leaves a strip 2 m deep on
    // either side.
    box(s, "Table", {0, 0.5f, 0}, {2, 1, 4}).addComponent<NavObstacle>();
    SceneObject& waiter = s.createObject("Waiter");
    waiter.setTag("Player");
    waiter.transform().localPosition = {-4, 0, 0};
    waiter.addComponent<CharacterMover>();
    waiter.addComponent<AxisWalker>();
    SceneObject& goal = s.createObject("Table3Point");
    goal.transform().localPosition = {4, 0, 0};
    t.step();

    HeadlessBackend host(s);
    // The call drives the scene's frames itself and returns when the walk is over, so the position
    // can be read at once.
    auto walked = walkPlayerTo(host, goal);
    ASSERT_TRUE(walked) << walked.error().message;
    Vec3 p = waiter.transform().position();
    EXPECT_NEAR(p.x, 4, 0.4);
    EXPECT_NEAR(p.z, 0, 0.4);
    // Input left in the virtual axes would go on steering after the walk.
    EXPECT_EQ(Input::of(s).virtualAxes, (Vec2{})) << "the stick is let go at the end";
}

TEST(WalkCommandTest, FailsClearlyWithoutAPlayerOrANavigationMesh) {
    test::TestScene t;
    Scene& s = t.scene();
    SceneObject& goal = s.createObject("Somewhere");
    HeadlessBackend host(s);
    // Player and mesh are both absent here, and the player is reported first.
    auto walked = walkPlayerTo(host, goal);
    ASSERT_FALSE(walked);
    EXPECT_NE(walked.error().message.find("tagged \"Player\""), std::string::npos) << walked.error().message;
    // Tagging an object removes the first obstacle, so the second call gets as far as the missing
    // mesh.
    s.createObject("Waiter").setTag("Player");
    walked = walkPlayerTo(host, goal);
    ASSERT_FALSE(walked);
    EXPECT_NE(walked.error().message.find("navigation mesh"), std::string::npos) << walked.error().message;
}

} // namespace
} // namespace ct
