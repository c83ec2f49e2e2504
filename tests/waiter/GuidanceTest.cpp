// The follow cameras and the guidance arrow, each on a small scene of its own.
#include "platform/anim/Animation.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/Physics.h"
#include "tests/support/TestScene.h"
#include "tests/waiter/WaiterFixture.h"
#include "waiter/Arrow.h"
#include "waiter/CharacterCamera.h"
#include "waiter/ThirdPersonCharacter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace ct::test {
namespace {

// Mask with only the bit of layer 8 set, matching the wall layer used in the rows below.
constexpr uint32_t kWalls = 1u << 8;

// Degrees between two rotations.
float angleBetween(Quat a, Quat b) {
    // A quaternion and its negation are the same rotation, hence the absolute value; the cap at 1
    // keeps rounding from pushing acos out of its domain. For no turn against a 90 degree yaw, d
    // is about 0.707, acos gives 45 degrees, and doubling gives 90.
    float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return 2 * std::acos(std::min(1.0f, d)) * 180 / kPi;
}

// The members are built in declaration order, so the scene must stay first: the references after
// it are taken from objects it creates. The step in the constructor lets the camera take its place
// behind the unturned waiter before a test changes anything.
struct CameraRig {
    TestScene t;
    SceneObject& waiter = t.scene().createObject("Waiter");
    SceneObject& camObj = t.scene().createObject("Camera");
    CharacterCamera& cam = camObj.addComponent<CharacterCamera>();
    CameraRig() {
        cam.target = &waiter;
        t.step();
    }
    // The point the camera orbits, worked out from the waiter's position at each call, so it stays
    // right after he moves.
    Vec3 pivot() { return waiter.transform().position() + Vec3{0, cam.height, 0}; }
};

TEST(CharacterCameraTest, TurnsTowardTheWaitersYawWithoutOvershootAtAFixedTilt) {
    CameraRig r;
    r.waiter.transform().setEulerAngles({0, 90, 0});
    float last = r.camObj.transform().eulerAngles().y;
    for (int i = 0; i < 60; ++i) {
        r.t.step();
        float yaw = r.camObj.transform().eulerAngles().y;
        // Each frame's yaw may not fall below the last one nor pass 90, which rules out both
        // swinging back and overshoot; the 1e-3 only absorbs float rounding.
        EXPECT_GE(yaw, last - 1e-3f) << "frame " << i;
        EXPECT_LE(yaw, 90.0f + 1e-3f) << "frame " << i;
        EXPECT_NEAR(r.camObj.transform().eulerAngles().x, 20.0f, 1e-2f);
        last = yaw;
    }
    EXPECT_NEAR(last, 90.0f, 0.5f);
    // Behind the waiter (he faces +x): the camera stands on the -x side, 5 units from the pivot.
    EXPECT_LT(r.camObj.transform().position().x, -4.0f);
    EXPECT_NEAR(Vec3::distance(r.camObj.transform().position(), r.pivot()), 5.0f, 1e-3f);
}

TEST(CharacterCameraTest, AWallOnABlockingLayerPullsTheCameraIn) {
    struct Row {
        uint32_t mask;
        int wallLayer;
        // Only the first row has the wall's layer in the mask. An empty mask, or a wall on layer
        // 0, leaves the camera at its full 5 units.
        float distance;
    } rows[] = {{kWalls, 8, 2.0f}, {0, 8, 5.0f}, {kWalls, 0, 5.0f}};
    for (const Row& row : rows) {
        // The sums 264, 8 and 256 differ, so a failure message tells which row it came from.
        SCOPED_TRACE(row.mask + row.wallLayer);
        CameraRig r;
        r.cam.lineOfSightMask = row.mask;
        // The camera looks along +z, tilted down: its backward axis leaves the pivot up and back.
        Vec3 back = Quat::euler(20, 0, 0) * Vec3{0, 0, -1};
        SceneObject& wall = r.t.scene().createObject("Wall");
        wall.layer = row.wallLayer;
        // The wall is 0.1 thick and centred 2.05 out, so its near face is at 2.05 - 0.05 = 2.0,
        // the distance the first row expects.
        wall.transform().setPosition(r.pivot() + back * 2.05f);
        // Tilted like the camera, so the thin side lies along the backward axis and the face meets
        // it squarely.
        wall.transform().setRotation(Quat::euler(20, 0, 0));
        wall.addComponent<BoxCollider>().size = {6, 6, 0.1f};
        r.t.step(2);
        EXPECT_NEAR(Vec3::distance(r.camObj.transform().position(), r.pivot()), row.distance, 0.01f);
    }
}

TEST(CharacterCameraTest, ASwitchedViewJumpsThereAndTurnsOverSeveralFrames) {
    CameraRig r;
    SceneObject& v1 = r.t.scene().createObject("View-1");
    SceneObject& v2 = r.t.scene().createObject("View-2");
    v2.transform().setPosition({3, 8, -4});
    v2.transform().setEulerAngles({60, 45, 0});
    r.cam.cameraSwitchView = {&v1, &v2};
    // Views are counted from 1, so 2 picks v2; 0 means following the waiter.
    r.cam.Switch = 2;
    r.t.step();
    expectNear(r.camObj.transform().position(), {3, 8, -4});
    // Position and rotation are checked apart: the position must match after one frame, while a
    // gap of more than 5 degrees must remain and then shrink below 1 in the next 60 frames.
    float firstGap = angleBetween(r.camObj.transform().rotation(), v2.transform().rotation());
    EXPECT_GT(firstGap, 5.0f) << "not turned at once";
    r.t.step(60);
    EXPECT_LT(angleBetween(r.camObj.transform().rotation(), v2.transform().rotation()), 1.0f);
    // Back to following, from where it stands.
    r.cam.Switch = 0;
    r.t.step();
    EXPECT_NEAR(Vec3::distance(r.camObj.transform().position(), r.pivot()), 5.0f, 1e-3f);
}

TEST(CharacterCameraTest, AHiddenWaiterIsOnlyLookedAt) {
    CameraRig r;
    r.camObj.transform().setPosition({0, 3, -6});
    r.waiter.setActive(false);
    r.t.step();
    expectNear(r.camObj.transform().position(), {0, 3, -6});
    Vec3 look = r.camObj.transform().rotation() * Vec3::forward();
    // From (0, 3, -6) the direction (0, -3, 6) leads to the origin, where the waiter was created
    // and never moved.
    expectNear(look, (Vec3{0, -3, 6}).normalized(), 1e-3f);
}

TEST(ArrowTest, RidesToItsAnchorByHalfAUnitAFrame) {
    // The frame count is the distance over 0.5, rounded up: 3.2 takes six full steps to 3.0 and a
    // seventh for the remaining 0.2.
    struct Row {
        float away;
        int frames;
    } rows[] = {{0.3f, 1}, {0.5f, 1}, {3.0f, 6}, {3.2f, 7}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.away);
        TestScene t;
        SceneObject& anchor = t.scene().createObject("Anchor");
        anchor.transform().setPosition({row.away, 0, 0});
        SceneObject& a = t.scene().createObject("Arrow");
        a.addComponent<Arrow>().pos = &anchor;
        // One frame short of arrival, so the check after it proves the arrow is not early; for the
        // one-frame rows this steps zero frames.
        t.step(row.frames - 1);
        EXPECT_GT(Vec3::distance(a.transform().position(), anchor.transform().position()), 0.0f);
        t.step();
        // Compared exactly, since the last step must land on the anchor and not merely near it.
        EXPECT_EQ(a.transform().position(), anchor.transform().position());
    }
}

TEST(ArrowTest, PointsAlongTheWalkablePathAndKeepsItsTargetWhileHidden) {
    WaiterLevel w(3);
    SceneObject* goal = w.arrowTarget();
    ASSERT_EQ(goal, w.t.find("OrderPoint-0"));
    w.t.step(30);
    SceneObject& arrow = w.obj("Arrow");
    auto* agent = arrow.getComponent<NavAgent>();
    // The steering target is the next corner of the agent's path, which need not lie in the
    // straight direction of the goal.
    Vec3 toCorner = agent->steeringTarget() - arrow.transform().position();
    Vec3 facing = arrow.transform().rotation() * Vec3::forward();
    // A dot product of 0.999 between unit vectors allows about 2.6 degrees of error.
    EXPECT_GT(Vec3::dot(facing, toCorner.normalized()), 0.999f);
    w.gm->arow.get()->setActive(false);
    w.t.step(5);
    EXPECT_EQ(w.arrowTarget(), goal);
}

TEST(SmoothFollowTest, SettlesBehindAndAboveItsTargetLookingAtIt) {
    TestScene t;
    SceneObject& target = t.scene().createObject("Target");
    target.transform().setPosition({2, 1, 3});
    target.transform().setEulerAngles({0, 90, 0});
    SceneObject& cam = t.scene().createObject("Follow");
    auto& follow = cam.addComponent<SmoothFollow>();
    t.step(5);
    expectNear(cam.transform().position(), {}); // no target: nothing moves
    follow.target = &target;
    // The follow is smoothed, so it gets many frames to settle before the position is compared.
    t.step(400);
    // Facing +x, so behind is -x; 10 back and 5 up by default.
    expectNear(cam.transform().position(), {-8, 6, 3}, 0.05f);
    Vec3 look = cam.transform().rotation() * Vec3::forward();
    // From (-8, 6, 3) to the target at (2, 1, 3) is (10, -5, 0).
    expectNear(look, (Vec3{10, -5, 0}).normalized(), 1e-2f);
}

// The keys and the on-screen stick walk the waiter relative to the camera's heading when the
// input is pushed; a held direction walks straight on while the follow camera swings behind him.
TEST(WaiterMovementTest, AHeldDirectionWalksStraightAndTheNextPushFollowsTheCamera) {
    // Each input device supplies the same three actions, so one test body covers them all.
    struct Row {
        const char* how;
        std::function<void(WaiterLevel&)> pushRight, pushUp, letGo;
    };
    auto key = [](Key k) { return [k](WaiterLevel& w) { w.t.driver().keyDown(k); }; };
    // Lifts all four keys, whichever was pressed, so both keyboard rows can share it.
    auto keysUp = [](WaiterLevel& w) {
        for (Key k : {Key::D, Key::W, Key::Right, Key::Up}) w.t.driver().keyUp(k);
    };
    // Tilt is measured in half widths of the pad: {1, 0} drags from the centre to the right edge.
    auto stick = [](Vec2 tilt) {
        return [tilt](WaiterLevel& w) {
            auto* pad = w.obj("TouchPad").getComponent<ui::Element>();
            Rect r = pad->screenRect();
            Vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
            // Ends any earlier touch and gives it a frame, so the press at the centre begins a new
            // one.
            w.t.release();
            w.t.step();
            w.t.press(centre);
            w.t.step();
            w.t.move(centre + tilt * (r.width / 2)); // screen y grows upward
        };
    };
    auto stickUp = [](WaiterLevel& w) {
        w.t.release();
        w.t.step();
    };
    const Row rows[] = {{"keys WASD", key(Key::D), key(Key::W), keysUp},
                        {"arrow keys", key(Key::Right), key(Key::Up), keysUp},
                        {"joystick", stick({1, 0}), stick({0, 1}), stickUp}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.how);
        WaiterLevel w(1);
        w.gm->doneStartBoardBtn();
        w.waiter->transform().setPosition({0, 0, 0.25f});
        w.t.step(40); // the camera settles behind him, looking along +z
        Vec3 start = w.waiter->transform().position();
        row.pushRight(w);
        w.t.stepSeconds(0.5);
        Vec3 mid = w.waiter->transform().position();
        EXPECT_GT(mid.x - start.x, 1.0f) << "walked to the camera's right";
        // Walking right starts along +x. If the heading were taken from the turning camera every
        // frame, the path would curve and z would drift.
        EXPECT_NEAR(mid.z, start.z, 0.05f) << "straight on while the camera turns";
        EXPECT_NEAR(w.waiter->transform().eulerAngles().y, 90.0f, 1.0f);
        row.letGo(w);
        w.t.step(40); // the camera is behind him again, now looking along +x
        Vec3 stop = w.waiter->transform().position();
        row.pushUp(w);
        w.t.stepSeconds(0.3);
        Vec3 end = w.waiter->transform().position();
        // The camera now looks along +x, so "up" moves him along the same world axis that "right"
        // did before.
        EXPECT_GT(end.x - stop.x, 0.5f) << "up walks away from the camera";
        EXPECT_NEAR(end.z, stop.z, 0.05f);
        // Checked before letting go, while the direction is still held.
        EXPECT_TRUE(w.waiter->getComponent<Animator>()->getBool("walking"));
        row.letGo(w);
    }
}

} // namespace
} // namespace ct::test
