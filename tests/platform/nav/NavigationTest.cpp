#include "platform/nav/Navigation.h"
#include "platform/physics/Physics.h"
#include "platform/scene/SceneList.h"
#include "tests/support/TestScene.h"

#include <gtest/gtest.h>

namespace ct {
namespace {

using test::TestScene;

// A 12 x 8 floor (x -6..6, z -4..4, top at y = 0) with a long obstacle across the middle: x from
// -0.5 to 0.5, z from -4 to 2, so the only way past is the 2 m gap at z 2..4.
void buildRoom(Scene& s) {
    SceneObject& floor = s.createObject("Floor");
    floor.transform().localPosition = {0, -0.1f, 0};
    floor.addComponent<BoxCollider>().size = {12, 0.2f, 8};
    floor.addComponent<NavFloor>();
    SceneObject& wall = s.createObject("Divider");
    wall.transform().localPosition = {0, 1, -1};
    wall.addComponent<BoxCollider>().size = {1, 2, 6};
    wall.addComponent<NavObstacle>();
    // Not marked: plays no part, though it stands in the way.
    SceneObject& waiter = s.createObject("Waiter");
    waiter.transform().localPosition = {-3, 0, 0};
    waiter.addComponent<CapsuleCollider>().center = {0, 1, 0};
}

float pathLength(const std::vector<Vec3>& p) {
    float d = 0;
    for (size_t i = 1; i < p.size(); ++i) d += Vec3::distance(p[i - 1], p[i]);
    return d;
}

// Every leg of the path keeps clear of the divider (with the agent's radius around it).
bool clearOfDivider(const std::vector<Vec3>& p, float radius) {
    for (size_t i = 1; i < p.size(); ++i)
        for (int k = 0; k <= 50; ++k) {
            Vec3 q = Vec3::lerp(p[i - 1], p[i], float(k) / 50);
            if (std::fabs(q.x) < 0.5f + radius - 0.05f && q.z < 2 + radius - 0.05f) return false;
        }
    return true;
}

TEST(NavigationTest, PathTurnsAroundAnObstacle) {
    TestScene t;
    buildRoom(t.scene());
    auto path = nav::findPath(t.scene(), {-3, 0, 0}, {3, 0, 0});
    ASSERT_TRUE(path);
    ASSERT_GE(path->size(), 4u); // start, two corners at the gap, end
    EXPECT_NEAR(path->front().x, -3, 0.05f);
    EXPECT_NEAR(path->back().x, 3, 0.05f);
    EXPECT_NEAR(path->back().z, 0, 0.05f);
    for (Vec3 c : *path) EXPECT_NEAR(c.y, 0, 0.15f); // on the floor's top
    // The corners pass the gap's near side, about the agent's radius off the divider's end.
    Vec3 c1 = (*path)[1];
    EXPECT_NEAR(c1.z, 2.35f, 0.15f);
    EXPECT_NEAR(std::fabs(c1.x), 0.85f, 0.15f);
    EXPECT_TRUE(clearOfDivider(*path, 0.35f));
    EXPECT_GT(pathLength(*path), 6 + 1.0f);

    // In open floor the path is straight.
    auto open = nav::findPath(t.scene(), {-4, 0, -2}, {-2, 0, 2});
    ASSERT_TRUE(open);
    EXPECT_EQ(open->size(), 2u);
}

// A goal inside the obstacle, outside the room or on an island still gives a walk to the nearest
// point that can be reached.
TEST(NavigationTest, UnreachableGoalGivesAPathToTheNearestReachablePoint) {
    TestScene t;
    Scene& s = t.scene();
    buildRoom(s);
    SceneObject& island = s.createObject("Island"); // a platform on its own, 3 m up
    island.transform().localPosition = {20, 3, 0};
    island.addComponent<BoxCollider>().size = {4, 0.2f, 4};
    island.addComponent<NavFloor>();

    struct Case {
        const char* name;
        Vec3 goal;
        Vec3 expectedEnd;
        float tolerance;
    } cases[] = {
        {"inside the obstacle", {0.2f, 0, -2}, {0.85f, 0, -2}, 0.2f},
        {"outside the room", {3, 0, -10}, {3, 0, -3.6f}, 0.2f},
        {"on an island", {20, 3, 0}, {5.6f, 0, 0}, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto path = nav::findPath(s, {3, 0, 0}, c.goal);
        ASSERT_TRUE(path);
        ASSERT_GE(path->size(), 2u);
        Vec3 end = path->back();
        EXPECT_NEAR(end.x, c.expectedEnd.x, c.tolerance);
        EXPECT_NEAR(end.z, c.expectedEnd.z, c.tolerance);
        EXPECT_NEAR(end.y, 0, 0.15f);
    }
    // Standing far off the mesh there is no path at all.
    EXPECT_FALSE(nav::findPath(s, {3, 10, 0}, {-3, 0, 0}));
}

TEST(NavigationTest, AgentSteersToTheNextCornerAndCanWalkThere) {
    TestScene t;
    Scene& s = t.scene();
    buildRoom(s);
    SceneObject& arrow = s.createObject("Arrow");
    arrow.transform().localPosition = {-3, 1, 0}; // rides above the floor
    auto& agent = arrow.addComponent<NavAgent>();
    EXPECT_EQ(agent.steeringTarget(), arrow.transform().position()); // no path yet
    ASSERT_TRUE(agent.setDestination({3, 0, 0}));
    Vec3 next = agent.steeringTarget();
    EXPECT_NEAR(next.z, 2.35f, 0.15f);
    EXPECT_LT(next.x, 0);
    EXPECT_GT(agent.remainingDistance(), 7.0f);

    // Walking: the agent takes its object along the corners at its speed.
    arrow.transform().localPosition = {-3, 0, 0};
    ASSERT_TRUE(agent.setDestination({3, 0, 0}));
    agent.updatePosition = true;
    agent.speed = 5;
    t.step(10); // 0.2 s: 1 m along the first leg
    EXPECT_NEAR(Vec3::distance(arrow.transform().position(), agent.corners()[0]), 1.0f, 0.05f);
    t.step(150);
    EXPECT_NEAR(arrow.transform().position().x, 3, 0.05f);
    EXPECT_NEAR(arrow.transform().position().z, 0, 0.05f);
    EXPECT_NEAR(agent.remainingDistance(), 0, 0.05f);
    EXPECT_EQ(agent.steeringTarget(), agent.corners().back());
}

// The mesh follows its markers: built at scene load, rebuilt lazily after a marker changes.
TEST(NavigationTest, MeshIsBuiltAtLoadAndRebuiltWhenMarkersChange) {
    TestScene t;
    Scene& s = t.scene();
    SceneList::of(s).add("Room", buildRoom);
    t.load("Room");
    NavMesh& mesh = s.service<NavMesh>();
    EXPECT_TRUE(mesh.isBuilt());
    EXPECT_FALSE(mesh.isDirty());
    uint64_t builds = mesh.buildCount();
    ASSERT_TRUE(nav::findPath(s, {-3, 0, 0}, {3, 0, 0}));
    EXPECT_EQ(mesh.buildCount(), builds); // queries do not rebuild

    s.find("Divider")->setActive(false);
    auto straight = nav::findPath(s, {-3, 0, 0}, {3, 0, 0});
    ASSERT_TRUE(straight);
    EXPECT_EQ(straight->size(), 2u);
    EXPECT_EQ(mesh.buildCount(), builds + 1);

    s.find("Floor")->getComponent<NavFloor>()->setEnabled(false);
    EXPECT_FALSE(nav::findPath(s, {-3, 0, 0}, {3, 0, 0}));
    EXPECT_FALSE(mesh.isBuilt());
}

// A room loaded again reuses the tile built for the same geometry; a room that differs, even by
// one obstacle's place, gets its own.
TEST(NavigationTest, ALoadAgainMatchesTheFirstBuildAndOtherGeometryIsBuiltAfresh) {
    auto pathIn = [](float dividerZ) {
        TestScene t;
        buildRoom(t.scene());
        if (dividerZ != -1) t.scene().find("Divider")->transform().localPosition.z = dividerZ;
        NavMesh& mesh = t.scene().service<NavMesh>();
        EXPECT_TRUE(mesh.rebuild());
        auto path = mesh.findPath({-3, 0, 0}, {3, 0, 0});
        EXPECT_TRUE(path);
        return std::pair{mesh.polygonCount(), path.value_or(std::vector<Vec3>{})};
    };
    auto first = pathIn(-1);
    auto again = pathIn(-1);
    EXPECT_EQ(again.first, first.first);
    EXPECT_EQ(again.second, first.second);
    // Moved 2 m: the gap is now at z -4..-2, and the walk turns there instead.
    auto moved = pathIn(1);
    ASSERT_GE(moved.second.size(), 3u);
    EXPECT_NEAR(moved.second[1].z, -2.35f, 0.15f);
    EXPECT_TRUE(pathIn(-1).second == first.second); // the first room is still served right
}

} // namespace
} // namespace ct
