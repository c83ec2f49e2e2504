#include "platform/render/Camera.h"
#include "tests/support/TestScene.h"

#include <gtest/gtest.h>

namespace ct {
namespace {

using test::TestScene;

void expectNear(Vec3 a, Vec3 b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

struct CameraCase {
    const char* name;
    bool orthographic;
    Vec3 position;
    Vec3 euler;
};

class CameraTest : public ::testing::TestWithParam<CameraCase> {};

// A world point maps to a screen point whose ray passes through it, at the reported depth, and
// screenToWorldPoint takes it back.
TEST_P(CameraTest, ScreenPointsAndRaysAgree) {
    const CameraCase& c = GetParam();
    TestScene t;
    t.scene().screen() = {800, 600};
    SceneObject& o = t.scene().createObject("Cam");
    o.transform().localPosition = c.position;
    o.transform().setLocalEulerAngles(c.euler);
    auto& cam = o.addComponent<Camera>();
    cam.orthographic = c.orthographic;

    for (Vec3 world : {Vec3{1, 2, 3}, Vec3{-4, 0.5f, 8}, Vec3{0, -1, 12}}) {
        Vec3 screen = cam.worldToScreenPoint(world);
        Vec3 local = o.transform().rotation().inverse() * (world - c.position);
        EXPECT_NEAR(screen.z, local.z, 1e-4f);
        Ray ray = cam.screenPointToRay({screen.x, screen.y});
        EXPECT_NEAR(ray.direction.length(), 1.0f, 1e-5f);
        // The point lies on the ray, ahead of its origin.
        Vec3 toPoint = world - ray.origin;
        float along = Vec3::dot(toPoint, ray.direction);
        EXPECT_GT(along, 0);
        expectNear(ray.at(along), world, 2e-3f);
        expectNear(cam.screenToWorldPoint(screen), world, 2e-3f);
    }
    // The screen centre looks straight ahead; its ray starts on the near plane.
    Ray centre = cam.screenPointToRay({400, 300});
    expectNear(centre.direction, o.transform().forward(), 1e-5f);
    expectNear(centre.origin, c.position + o.transform().forward() * cam.nearClipPlane, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CameraTest,
                         ::testing::Values(CameraCase{"Perspective", false, {0, 0, -10}, {0, 0, 0}},
                                           CameraCase{"PerspectiveTurned", false, {2, 6, -8}, {30, 15, 0}},
                                           CameraCase{"Orthographic", true, {0, 0, -10}, {0, 0, 0}},
                                           CameraCase{"OrthographicTurned", true, {-3, 5, -9}, {25, -20, 0}}),
                         [](const auto& p) { return p.param.name; });

// Perspective: the top edge of the screen is half the field of view up; orthographic: the top
// edge is orthographicSize up, whatever the depth.
TEST(CameraTest, ScreenEdgesMatchTheProjection) {
    TestScene t;
    t.scene().screen() = {1000, 500};
    auto& cam = t.scene().createObject("Cam").addComponent<Camera>();
    cam.fieldOfView = 90;
    Ray top = cam.screenPointToRay({500, 500});
    EXPECT_NEAR(top.direction.y, top.direction.z, 1e-5f); // 45 degrees up
    Vec3 right = cam.screenToWorldPoint({1000, 250, 1});
    EXPECT_NEAR(right.x, 2.0f, 1e-4f); // aspect 2, tan 45 = 1
    cam.orthographic = true;
    cam.orthographicSize = 3;
    EXPECT_NEAR(cam.screenToWorldPoint({500, 500, 7}).y, 3.0f, 1e-4f);
    EXPECT_NEAR(cam.screenToWorldPoint({0, 250, 7}).x, -6.0f, 1e-4f);
    EXPECT_NEAR(cam.worldToScreenPoint({6, -3, 40}).x, 1000.0f, 1e-2f);
    EXPECT_NEAR(cam.worldToScreenPoint({6, -3, 40}).y, 0.0f, 1e-2f);
}

// A minimum half width keeps the sides in view on a narrow screen by showing more height; on a
// screen wide enough it changes nothing. The drawing, the rays and the mapping back all agree.
TEST(CameraTest, MinimumHalfWidthGrowsTheViewOnNarrowScreensOnly) {
    struct Row {
        int w, h;
        float halfHeight;
    };
    for (Row row : {Row{1000, 500, 3}, Row{600, 600, 4}, Row{400, 800, 8}}) {
        SCOPED_TRACE(std::to_string(row.w) + "x" + std::to_string(row.h));
        TestScene t;
        t.scene().screen() = {row.w, row.h};
        auto& cam = t.scene().createObject("Cam").addComponent<Camera>();
        cam.orthographic = true;
        cam.orthographicSize = 3;
        cam.orthographicMinHalfWidth = 4;
        EXPECT_NEAR(cam.orthographicHalfHeight(), row.halfHeight, 1e-5f);
        float w = static_cast<float>(row.w), h = static_cast<float>(row.h);
        EXPECT_NEAR(cam.screenToWorldPoint({w / 2, h, 1}).y, row.halfHeight, 1e-4f);
        EXPECT_GE(cam.screenToWorldPoint({w, h / 2, 1}).x, 4.0f - 1e-4f);
        EXPECT_NEAR(cam.screenPointToRay({w / 2, 0}).origin.y, -row.halfHeight, 1e-4f);
        Vec3 corner = cam.worldToScreenPoint({4, -row.halfHeight, 5});
        EXPECT_LE(corner.x, w + 1e-2f);
        EXPECT_NEAR(corner.y, 0.0f, 1e-2f);
        EXPECT_NEAR((cam.projection() * cam.view()).transformPoint({0, row.halfHeight, 5}).y, 1.0f, 1e-4f);
    }
}

TEST(CameraTest, AZeroSizedScreenGivesFiniteRays) {
    TestScene t;
    t.scene().screen() = {0, 0};
    auto& cam = t.scene().createObject("Cam").addComponent<Camera>();
    Ray r = cam.screenPointToRay({0, 0});
    EXPECT_TRUE(std::isfinite(r.direction.x) && std::isfinite(r.direction.y) && std::isfinite(r.origin.x));
    Vec3 p = cam.worldToScreenPoint({1, 1, 5});
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

TEST(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    TestScene t;
    Scene& s = t.scene();
    EXPECT_EQ(Camera::main(s), nullptr);
    auto& untagged = s.createObject("Plain").addComponent<Camera>();
    SceneObject& a = s.createObject("A");
    a.setTag("MainCamera");
    auto& camA = a.addComponent<Camera>();
    SceneObject& b = s.createObject("B");
    b.setTag("MainCamera");
    auto& camB = b.addComponent<Camera>();
    EXPECT_EQ(Camera::main(s), &camA);
    camA.setEnabled(false);
    EXPECT_EQ(Camera::main(s), &camB);
    b.setActive(false);
    EXPECT_EQ(Camera::main(s), nullptr);
    (void)untagged;
}

} // namespace
} // namespace ct
