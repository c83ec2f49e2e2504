#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "tests/support/TestScene.h"

#include <gtest/gtest.h>

namespace ct {
namespace {

using test::TestScene;

SceneObject& box(Scene& s, const char* name, Vec3 pos, Vec3 size = Vec3::one()) {
    SceneObject& o = s.createObject(name);
    o.transform().localPosition = pos;
    o.addComponent<BoxCollider>().size = size;
    return o;
}

Camera& mainCamera(Scene& s, bool orthographic) {
    SceneObject& o = s.createObject("Main Camera");
    o.setTag("MainCamera");
    o.transform().localPosition = {0, 0, -10};
    auto& cam = o.addComponent<Camera>();
    cam.orthographic = orthographic;
    return cam;
}

const char* hitName(const std::optional<RaycastHit>& h) { return h ? h->object->name().c_str() : "none"; }

class PickTest : public ::testing::TestWithParam<bool> {};

// Two boxes one behind the other on the camera's line, with a switched-off collider and an
// inactive object in front of both: the nearest live one is picked, through either camera kind.
TEST_P(PickTest, NearestLiveColliderUnderThePointWins) {
    TestScene t;
    Scene& s = t.scene();
    Camera& cam = mainCamera(s, GetParam());
    box(s, "Far", {1, 0.5f, 4});
    SceneObject& near = box(s, "Near", {1, 0.5f, 0}, {2, 2, 1});
    box(s, "Off", {1, 0.5f, -2}).getComponent<BoxCollider>()->setEnabled(false);
    box(s, "Hidden", {1, 0.5f, -3}).setActive(false);
    t.step();

    Vec3 screen = cam.worldToScreenPoint({1, 0.5f, 0});
    auto hit = physics::pickFromMainCamera(s, {screen.x, screen.y});
    ASSERT_STREQ(hitName(hit), "Near");
    EXPECT_NEAR(hit->point.z, -0.5f, 1e-3f); // the near face
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
    EXPECT_EQ(hit->collider, near.getComponent<BoxCollider>());

    near.getComponent<BoxCollider>()->setEnabled(false);
    EXPECT_STREQ(hitName(physics::pickFromMainCamera(s, {screen.x, screen.y})), "Far");

    // Switched back on and moved this frame: the pick sees where it is now, without a frame.
    near.getComponent<BoxCollider>()->setEnabled(true);
    near.transform().localPosition = {-2, -1, 0};
    Vec3 moved = cam.worldToScreenPoint({-2, -1, 0});
    EXPECT_STREQ(hitName(physics::pickFromMainCamera(s, {moved.x, moved.y})), "Near");
    EXPECT_STREQ(hitName(physics::pickFromMainCamera(s, {screen.x, screen.y})), "Far");

    // Empty space and no main camera give nothing.
    EXPECT_STREQ(hitName(physics::pickFromMainCamera(s, {2, 2})), "none");
    cam.object().setActive(false);
    EXPECT_STREQ(hitName(physics::pickFromMainCamera(s, {moved.x, moved.y})), "none");
}

// Every picker that asks about the same point in a frame shares one ray and one hit, even when
// a collider moved in between; a collider that comes or goes, or a new frame, casts again.
TEST(PickTest, OnePickPerPointPerFrameIsShared) {
    TestScene t;
    Scene& s = t.scene();
    Camera& cam = mainCamera(s, false);
    SceneObject& a = box(s, "A", {0, 0, 0});
    t.step();
    PhysicsWorld& world = s.service<PhysicsWorld>();
    Vec3 at = cam.worldToScreenPoint({0, 0, 0});
    Vec2 p{at.x, at.y};
    uint64_t rays = world.pickRays();
    for (int picker = 0; picker < 5; ++picker) EXPECT_STREQ(hitName(physics::pickFromMainCamera(s, p)), "A");
    EXPECT_EQ(world.pickRays(), rays + 1);
    EXPECT_STREQ(hitName(physics::pickFromMainCamera(s, {1, 1})), "none"); // another point: its own ray
    EXPECT_EQ(world.pickRays(), rays + 2);

    a.transform().localPosition = {5, 5, 0};
    EXPECT_STREQ(hitName(physics::pickFromMainCamera(s, p)), "A") << "the frame's hit, the same for every picker";
    EXPECT_EQ(world.pickRays(), rays + 2);
    a.getComponent<BoxCollider>()->setEnabled(false);
    EXPECT_STREQ(hitName(physics::pickFromMainCamera(s, p)), "none");
    a.transform().localPosition = {0, 0, 0};
    a.getComponent<BoxCollider>()->setEnabled(true);
    EXPECT_STREQ(hitName(physics::pickFromMainCamera(s, p)), "A");
    uint64_t afterChanges = world.pickRays();
    EXPECT_EQ(afterChanges, rays + 4);
    t.step();
    a.transform().localPosition = {5, 5, 0};
    EXPECT_STREQ(hitName(physics::pickFromMainCamera(s, p)), "none") << "a new frame sees the move";
    EXPECT_EQ(world.pickRays(), afterChanges + 1);
}

INSTANTIATE_TEST_SUITE_P(BothCameraKinds, PickTest, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "Orthographic" : "Perspective"; });

TEST(RaycastTest, LengthAndLayerMaskLimitTheRay) {
    TestScene t;
    Scene& s = t.scene();
    box(s, "A", {0, 0, 5}).layer = 0;
    box(s, "B", {0, 0, 10}).layer = 3;
    const Ray ray{{0, 0, 0}, {0, 0, 1}};
    struct Case {
        float length;
        uint32_t mask;
        const char* expected;
    } cases[] = {
        {physics::kInfinity, physics::kAllLayers, "A"},
        {4.4f, physics::kAllLayers, "none"}, // A's face is at 4.5
        {4.6f, physics::kAllLayers, "A"},
        {physics::kInfinity, 1u << 3, "B"},
        {9.0f, 1u << 3, "none"},
        {physics::kInfinity, 1u << 5, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " mask " << c.mask);
        EXPECT_STREQ(hitName(physics::raycast(s, ray, c.length, c.mask)), c.expected);
    }
    auto all = physics::raycastAll(s, ray);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].object->name(), "A");
    EXPECT_NEAR(all[0].distance, 4.5f, 1e-3f);
    EXPECT_EQ(all[1].object->name(), "B");
    EXPECT_NEAR(all[1].distance, 9.5f, 1e-3f);
}

// Every collider shape follows its object's world pose and scale, through a parent too.
TEST(RaycastTest, ShapesFollowScaleRotationAndParent) {
    TestScene t;
    Scene& s = t.scene();
    SceneObject& parent = s.createObject("Parent");
    parent.transform().localPosition = {0, 0, 10};
    parent.transform().localScale = {2, 2, 2};
    SceneObject& child = s.createObject("Child", &parent);
    child.transform().localPosition = {0, 1, 0}; // world (0, 2, 10)
    auto& sphere = child.addComponent<SphereCollider>();
    sphere.radius = 0.5f; // world radius 1

    SceneObject& rotated = s.createObject("Capsule");
    rotated.transform().localPosition = {5, 0, 10};
    rotated.transform().localRotation = Quat::euler(0, 0, 90); // its y axis now lies along -x
    auto& cap = rotated.addComponent<CapsuleCollider>();
    cap.radius = 0.5f;
    cap.height = 4;

    SceneObject& mesh = s.createObject("Quad");
    mesh.transform().localPosition = {-5, 0, 10};
    mesh.transform().localScale = {3, 3, 1};
    mesh.addComponent<MeshCollider>().shape = MeshShape::Quad;

    SceneObject& offset = s.createObject("Offset");
    offset.transform().localPosition = {10, 0, 10};
    auto& off = offset.addComponent<BoxCollider>();
    off.center = {0, 0, -2};

    struct Case {
        Vec3 origin;
        const char* expected;
        float distance;
    } cases[] = {
        {{0, 2.9f, 0}, "Child", 10 - std::sqrt(1 - 0.81f)},
        {{0, 3.1f, 0}, "none", 0},
        {{6.9f, 0, 0}, "Capsule", 9.7f}, // the capsule reaches x = 5 + 2; its end cap is round
        {{7.1f, 0, 0}, "none", 0},
        {{-6.4f, 1.4f, 0}, "Quad", 10},
        {{10, 0, 0}, "Offset", 7.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        auto hit = physics::raycast(s, {c.origin, {0, 0, 1}});
        ASSERT_STREQ(hitName(hit), c.expected);
        if (hit) {
            EXPECT_NEAR(hit->distance, c.distance, 2e-3f);
        }
    }

    // A field changed after adding the collider is picked up by the next query.
    sphere.radius = 1.0f; // world radius 2
    EXPECT_STREQ(hitName(physics::raycast(s, {{0, 3.9f, 0}, {0, 0, 1}})), "Child");
}

TEST(RaycastTest, RayStartingInsideAColliderPassesThroughIt) {
    TestScene t;
    Scene& s = t.scene();
    box(s, "Around", {0, 0, 0}, {2, 2, 2});
    box(s, "Ahead", {0, 0, 5});
    auto hit = physics::raycast(s, {{0, 0, 0}, {0, 0, 1}});
    EXPECT_STREQ(hitName(hit), "Ahead");
    EXPECT_EQ(physics::raycastAll(s, {{0, 0, 0}, {0, 0, 1}}).size(), 1u);
}

// Queries compare world matrices and write only what moved; nothing is rebuilt per pick.
TEST(RaycastTest, QueriesWriteOnlyMovedColliders) {
    TestScene t;
    Scene& s = t.scene();
    for (int i = 0; i < 10; ++i) box(s, "B", {float(i) * 2, 0, 5});
    t.step();
    auto& world = s.service<PhysicsWorld>();
    EXPECT_EQ(world.colliderCount(), 10u);
    uint64_t before = world.poseWrites();
    for (int i = 0; i < 5; ++i) physics::raycast(s, {{0, 0, 0}, {0, 0, 1}});
    t.step(3);
    EXPECT_EQ(world.poseWrites(), before);
    s.find("B")->transform().localPosition.x = 1;
    physics::raycast(s, {{0, 0, 0}, {0, 0, 1}});
    t.step();
    EXPECT_EQ(world.poseWrites(), before + 1);
}

} // namespace
} // namespace ct
