/*
 * Checks 2D ray queries and trigger entry against box and circle colliders lying in the x-y plane.
 * Ray tests reduce the hits to object names, so one comparison covers both which objects were hit
 * and in what order. The trigger test journals each entry with its frame number, which shows when
 * it came as well as how often.
 */
#include "platform/physics/Physics.h"
#include "tests/support/TestScene.h"

#include <gtest/gtest.h>

namespace ct {
namespace {

using test::TestScene;

// Makes an object with a box collider centred on it. The size is the full width and height, so the
// default at x = 2 spans 1.5 to 2.5.
SceneObject& prop(Scene& s, const char* name, Vec3 pos, Vec2 size = {1, 1}) {
    SceneObject& o = s.createObject(name);
    o.transform().localPosition = pos;
    o.addComponent<BoxCollider2D>().size = size;
    return o;
}

std::vector<std::string> names(const std::vector<RaycastHit2D>& hits) {
    std::vector<std::string> out;
    for (const auto& h : hits) out.push_back(h.object->name());
    return out;
}

TEST(Physics2DTest, RayAllReturnsEveryHitNearestFirst) {
    TestScene t;
    Scene& s = t.scene();
    // Made out of order on purpose; z plays no part.
    prop(s, "Third", {6, 0, 3});
    prop(s, "First", {2, 0, 0});
    auto& circle = s.createObject("Second").addComponent<CircleCollider2D>();
    circle.transform().localPosition = {4, 0.3f, -1};
    circle.radius = 0.5f;
    prop(s, "Aside", {4, 3, 0});
    // Stands right in the ray's path between First and Second, so it would show up in the list if
    // a disabled collider still counted.
    prop(s, "Off", {3, 0, 0}).getComponent<BoxCollider2D>()->setEnabled(false);

    auto hits = physics2d::raycastAll(s, {0, 0}, {1, 0});
    EXPECT_EQ(names(hits), (std::vector<std::string>{"First", "Second", "Third"}));
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_NEAR(hits[0].distance, 1.5f, 1e-3f);
    EXPECT_NEAR(hits[0].point.x, 1.5f, 1e-3f);
    // The circle's centre is 0.3 above the ray and its radius is 0.5, so half the chord is
    // sqrt(0.25 - 0.09) = 0.4 and the ray enters at 4 - 0.4 = 3.6.
    EXPECT_NEAR(hits[1].distance, 4 - std::sqrt(0.25f - 0.09f), 1e-3f);
    EXPECT_NEAR(hits[2].distance, 5.5f, 1e-3f);

    // The lengths are picked around the entry distances found above: 3.7 just reaches Second at
    // 3.6 but not Third at 5.5, and 1.0 stops short of First at 1.5. The last row casts back from
    // x = 7 with a direction that is not of unit length, and the order reverses.
    struct Case {
        Vec2 origin, dir;
        float length;
        std::vector<std::string> expected;
    } cases[] = {
        {{0, 0}, {1, 0}, 3.7f, {"First", "Second"}},
        {{0, 0}, {1, 0}, 1.0f, {}},
        {{0, 0}, {-1, 0}, 10, {}},
        {{2, 0}, {1, 0}, 0.5f, {"First"}},         // starts inside First: distance 0
        {{2, 0}, {0, 0}, 0.5f, {"First"}},         // no direction: only what it starts in
        {{4, 0}, {0, 1}, 10, {"Second", "Aside"}}, // starts inside the circle
        {{7, 0}, {-2, 0}, physics::kInfinity, {"Third", "Second", "First"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.origin.x << "," << c.origin.y << " len " << c.length);
        EXPECT_EQ(names(physics2d::raycastAll(s, c.origin, c.dir, c.length)), c.expected);
    }
}

TEST(Physics2DTest, CollidersFollowTheirObjects) {
    TestScene t;
    Scene& s = t.scene();
    SceneObject& p = prop(s, "P", {2, 0, 0});
    t.step();
    p.transform().localPosition = {0, 5, 0};
    p.transform().localScale = {4, 1, 1}; // x from -2 to 2
    // No frame has run since the move, so the query itself has to pick up the new pose.
    EXPECT_TRUE(physics2d::raycastAll(s, {0, 0}, {1, 0}, 10).empty());
    // The box now spans x -2 to 2 and y 4.5 to 5.5. A ray at x = 1.9 meets it only if the scale
    // counts, since unscaled it would end at x = 0.5.
    EXPECT_EQ(names(physics2d::raycastAll(s, {1.9f, 0}, {0, 1}, 10)), std::vector<std::string>{"P"});
    p.setActive(false);
    EXPECT_TRUE(physics2d::raycastAll(s, {1.9f, 0}, {0, 1}, 10).empty());
}

// Journals each entry as the frame number, its own object and the other one, so "2 Tray Item" is
// the tray noticing the item in frame 2.
class EnterLog final : public Component {
public:
    explicit EnterLog(std::vector<std::string>* j) : m_j(j) {}

protected:
    void onTriggerEnter2D(Collider2D& other) override {
        m_j->push_back(std::to_string(scene().frame()) + " " + object().name() + " " + other.object().name());
    }

private:
    std::vector<std::string>* m_j;
};

// A prop dragged onto the tray: one enter on each side when it arrives, none while it stays,
// another after it has left and come back; nothing from a hidden tray.
TEST(Physics2DTest, TriggerEnterReachesBothObjectsOncePerArrival) {
    TestScene t;
    Scene& s = t.scene();
    std::vector<std::string> j;
    SceneObject& tray = prop(s, "Tray", {0, 0, 0}, {2, 1});
    // Only the tray is a trigger, yet the hook is expected on both objects.
    tray.getComponent<BoxCollider2D>()->isTrigger = true;
    tray.addComponent<EnterLog>(&j);
    SceneObject& item = prop(s, "Item", {5, 0, 0}, {0.5f, 0.5f});
    item.addComponent<EnterLog>(&j);
    t.step();
    EXPECT_TRUE(j.empty());
    item.transform().localPosition = {0.5f, 0.2f, 0};
    t.step(3);
    // The three steps are frames 2 to 4. The item rests on the tray in all of them, but only frame
    // 2, when it arrives, writes entries.
    EXPECT_EQ(j, (std::vector<std::string>{"2 Tray Item", "2 Item Tray"}));
    item.transform().localPosition = {5, 0, 0};
    // Frame 5 has to run with the item away. Both resting places are on the tray, so without this
    // frame there would be no departure to see and no second arrival in frame 6.
    t.step();
    item.transform().localPosition = {-0.5f, 0, 0};
    t.step();
    EXPECT_EQ(j.size(), 4u);
    EXPECT_EQ(j.back(), "6 Item Tray");

    j.clear();
    item.transform().localPosition = {5, 0, 0};
    // Lets the item leave while the tray is still active, so the move back onto the hidden tray
    // would be a fresh arrival if the tray still counted.
    t.step();
    tray.setActive(false);
    item.transform().localPosition = {0, 0, 0};
    t.step(2);
    EXPECT_TRUE(j.empty());
}

} // namespace
} // namespace ct
