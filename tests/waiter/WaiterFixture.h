#pragma once
// A waiter level "Game_Demo" on the headless platform, started (its first frame has run), with
// the level's number and time limit in the store. The waiter is moved by teleporting him: the
// zones only care that his collider enters or leaves their trigger.
#include "platform/core/Scene.h"
#include "platform/scene/SceneList.h"
#include "tests/support/TestScene.h"
#include "waiter/Arrow.h"
#include "waiter/Game_MainManager.h"
#include "waiter/playerController.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

namespace ct::test {

class WaiterLevel {
public:
    explicit WaiterLevel(int level, float limit = 300, float timeScale = 1) : t(true, 5) {
        store().setInt("selected", level);
        store().setFloat(fmt::format("level{}time", level), limit);
        t.scene().setTimeScale(timeScale);
        t.load("Game_Demo");
        t.step();
        gm = t.scene().findObjectOfType<Game_MainManager>();
        pc = t.scene().findObjectOfType<playerController>();
        waiter = t.scene().findWithTag("Player");
        arrow = t.scene().findObjectOfType<Arrow>();
    }

    SettingsStore& store() { return t.store(); }
    SceneObject& obj(std::string_view name) {
        SceneObject* o = t.find(name);
        if (!o) ADD_FAILURE() << "no active object " << name;
        return o ? *o : *waiter;
    }
    bool shown(std::string_view name) { return t.find(name) != nullptr; }
    // Puts the waiter into the named zone (it must be shown) and runs the trigger frames.
    void enter(std::string_view zone) {
        waiter->transform().setPosition(obj(zone).transform().position());
        t.step(2);
    }
    // Back to the middle of the room, inside no zone.
    void leave() {
        waiter->transform().setPosition({0, 0, 0.25f});
        t.step(2);
    }
    std::string board() { return gm->boardtxt.get() ? gm->boardtxt.get()->text : ""; }
    std::string clock() { return gm->timecontainer.get() ? gm->timecontainer.get()->text : ""; }
    SceneObject* arrowTarget() { return arrow ? arrow->Target.get() : nullptr; }
    // The active scene: once the level has ended, gm and the other pointers are gone with it.
    std::string active() { return SceneList::of(t.scene()).activeName(); }

    // The route of the level walked by teleports up to the kitchen zone being shown.
    void takeOrders(const std::vector<int>& route) {
        for (int k : route) {
            enter(fmt::format("OrderPoint-{}", k));
            leave();
        }
    }

    TestScene t;
    Game_MainManager* gm = nullptr;
    playerController* pc = nullptr;
    SceneObject* waiter = nullptr;
    Arrow* arrow = nullptr;
};

} // namespace ct::test
