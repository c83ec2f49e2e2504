#include "platform/physics/Physics.h"
#include "tests/support/TestScene.h"

#include <gtest/gtest.h>

#include <functional>

namespace ct {
namespace {

using test::TestScene;
using Journal = std::vector<std::string>;

// Writes "<own object>.enter <other object>" and ".exit" lines, with the frame they came in.
class ContactLog final : public Component {
public:
    explicit ContactLog(Journal* j) : m_journal(j) {}
    std::function<void(Collider&)> onEnter; // optional extra reaction

protected:
    void onTriggerEnter(Collider& other) override {
        note("enter", other);
        if (onEnter) onEnter(other);
    }
    void onTriggerExit(Collider& other) override { note("exit", other); }

private:
    void note(const char* what, Collider& other) {
        m_journal->push_back(std::to_string(scene().frame()) + " " + object().name() + "." + what + " " +
                             other.object().name());
    }
    Journal* m_journal;
};

struct Room {
    TestScene t;
    Journal j;
    SceneObject* zone;
    SceneObject* player;
    ContactLog* zoneLog;

    Room() {
        Scene& s = t.scene();
        zone = &s.createObject("Zone");
        zone->transform().localPosition = {0, 0.5f, 0};
        auto& box = zone->addComponent<BoxCollider>();
        box.isTrigger = true;
        box.size = {1, 1, 1};
        zoneLog = &zone->addComponent<ContactLog>(&j);
        player = &s.createObject("Player");
        player->transform().localPosition = {-3, 0.5f, 0};
        auto& cap = player->addComponent<CapsuleCollider>();
        cap.radius = 0.25f;
        cap.height = 1;
        player->addComponent<ContactLog>(&j);
    }
    // One step of 0.5 along x per frame.
    void walk(int frames) {
        for (int i = 0; i < frames; ++i) {
            player->transform().localPosition.x += 0.5f;
            t.step();
        }
    }
};

// The player's capsule reaches the zone at x = -0.75 and leaves it at x = 0.75; each side hears of
// it in the trigger phase of the frame after the move, zone first (created first).
TEST(TriggerTest, WalkingThroughAZoneEntersThenLeavesOnBothObjects) {
    Room r;
    r.t.step();
    r.walk(12); // frame k moves to x = -3 + 0.5 k; its contacts are read at frame k + 1
    Journal expected{"6 Zone.enter Player", "6 Player.enter Zone", "9 Zone.exit Player", "9 Player.exit Zone"};
    EXPECT_EQ(r.j, expected);
}

TEST(TriggerTest, AHiddenZoneOrASwitchedOffColliderTriggersNothing) {
    for (int variant = 0; variant < 3; ++variant) {
        SCOPED_TRACE(variant);
        Room r;
        if (variant == 0) r.zone->setActive(false);
        if (variant == 1) r.zone->getComponent<BoxCollider>()->setEnabled(false);
        if (variant == 2) r.player->getComponent<CapsuleCollider>()->setEnabled(false);
        r.t.step();
        r.walk(12);
        EXPECT_TRUE(r.j.empty());
    }
}

// Leaving the zone without walking out of it: the exit comes at once, to whoever still listens.
TEST(TriggerTest, SwitchingOffOrRemovingAColliderInsideSendsTheExit) {
    struct Case {
        const char* name;
        std::function<void(Room&)> act;
        Journal exits;
    } cases[] = {
        {"player collider off",
         [](Room& r) { r.player->getComponent<CapsuleCollider>()->setEnabled(false); },
         {"Zone.exit Player", "Player.exit Zone"}},
        {"player hidden", [](Room& r) { r.player->setActive(false); }, {"Zone.exit Player"}},
        {"player destroyed", [](Room& r) { r.t.scene().destroy(r.player); }, {"Zone.exit Player"}},
        {"zone hidden", [](Room& r) { r.zone->setActive(false); }, {"Player.exit Zone"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Room r;
        r.player->transform().localPosition.x = 0;
        r.t.step();
        ASSERT_EQ(r.j.size(), 2u);
        r.j.clear();
        c.act(r);
        r.t.step(); // a destroy is flushed at the end of this frame
        Journal got;
        for (const auto& line : r.j) got.push_back(line.substr(line.find(' ') + 1));
        EXPECT_EQ(got, c.exits);
        r.j.clear();
        r.t.step(3);
        EXPECT_TRUE(r.j.empty());
    }
}

// A zone that hides itself when entered (a route point does): the player still hears the enter,
// then the exit; a second zone entered in the same frame is unaffected. The two zones overlap each
// other too (two triggers), but the first is gone before that enter is due, so neither hears it.
TEST(TriggerTest, AZoneHidingItselfOnEnterStillPairsEnterWithExit) {
    Room r;
    SceneObject& second = r.t.scene().createObject("Second");
    second.transform().localPosition = {0, 0.5f, 0.5f};
    second.addComponent<SphereCollider>().isTrigger = true;
    r.zoneLog->onEnter = [&](Collider&) { r.zone->setActive(false); };
    r.player->transform().localPosition.x = 0;
    r.t.step();
    Journal expected{"1 Zone.enter Player", "1 Player.enter Zone", "1 Player.enter Second", "1 Player.exit Zone"};
    EXPECT_EQ(r.j, expected);
    r.j.clear();
    r.zoneLog->onEnter = nullptr;
    r.zone->setActive(true);
    r.t.step();
    EXPECT_EQ(r.j, (Journal{"2 Zone.enter Player", "2 Player.enter Zone", "2 Zone.enter Second"}));
}

// Two solid colliders overlapping send nothing; two triggers do.
TEST(TriggerTest, OnlyPairsWithATriggerCount) {
    Room r;
    r.zone->getComponent<BoxCollider>()->isTrigger = false;
    r.player->transform().localPosition.x = 0;
    r.t.step();
    EXPECT_TRUE(r.j.empty());
    r.player->getComponent<CapsuleCollider>()->isTrigger = true;
    r.t.step();
    EXPECT_EQ(r.j.size(), 2u);
}

// Contacts of colliders that stay put hold while others move; whichever side of a pair moves,
// trigger or solid, the change is heard.
TEST(TriggerTest, AnyMovingSideChangesAPairAndStillPairsHold) {
    Room r;
    Scene& s = r.t.scene();
    SceneObject& shelf = s.createObject("Shelf");
    shelf.transform().localPosition = {0, 0.5f, 5};
    auto& area = shelf.addComponent<BoxCollider>();
    area.isTrigger = true;
    area.size = {2, 1, 2};
    shelf.addComponent<ContactLog>(&r.j);
    SceneObject& crate = s.createObject("Crate");
    crate.transform().localPosition = {0, 0.5f, 5};
    crate.addComponent<BoxCollider>().size = {0.5f, 0.5f, 0.5f};
    r.t.step();
    Journal expected{"1 Shelf.enter Crate"};
    EXPECT_EQ(r.j, expected);

    r.walk(12); // the player passes the zone; the shelf and the crate stay as they were
    expected.insert(expected.end(), {"6 Zone.enter Player", "6 Player.enter Zone", "9 Zone.exit Player",
                                     "9 Player.exit Zone"});
    EXPECT_EQ(r.j, expected);

    shelf.transform().localPosition.x = 3; // the trigger moves off the crate
    r.t.step();
    crate.transform().localPosition.x = 3; // the solid moves back into it
    r.t.step();
    shelf.transform().localPosition.z = 4.5f; // both move, still overlapping: nothing
    crate.transform().localPosition.z = 4.8f;
    r.t.step();
    expected.insert(expected.end(), {"14 Shelf.exit Crate", "15 Shelf.enter Crate"});
    EXPECT_EQ(r.j, expected);
}

} // namespace
} // namespace ct
