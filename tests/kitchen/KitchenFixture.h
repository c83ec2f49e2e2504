#pragma once
// A small kitchen for the kitchen tests: the controller with its seats and the game's real
// customer templates, a plate far away, and optionally a stand-in for the waiter level.
#include "kitchen/CustomerController.h"
#include "kitchen/MainGameController.h"
#include "kitchen/WaiterLevelLink.h"
#include "platform/core/Scene.h"
#include "platform/render/Render.h"
#include "tests/support/TestScene.h"

#include <functional>
#include <vector>

namespace ct::test {

// Stands for the waiter level controller: counts the returns to the dining room.
class StandInWaiter final : public WaiterLevelLink {
public:
    int returns = 0;
    void SceneOne_T() override { ++returns; }
};

struct KitchenOptions {
    int seats = 4;
    bool insideWaiterLevel = false;
    bool withWaiter = false;
    float seatX0 = -2.2f;
    float seatStep = 3.4f;
};

class MiniKitchen {
public:
    explicit MiniKitchen(KitchenOptions o = {}, const std::function<void(SettingsStore&)>& prepare = {}) {
        if (prepare) prepare(ts.store());
        Scene& s = ts.scene();
        s.beginBatch();
        SceneObject& plate = s.createObject("ServerPlate");
        plate.setTag("serverPlate");
        plate.transform().localPosition = {0, -30, 0};
        plate.addComponent<MeshRenderer>();
        if (o.withWaiter) waiter = &s.createObject("Waiter").addComponent<StandInWaiter>();
        SceneObject& g = s.createObject("GameController");
        g.setTag("GameController");
        for (const char* n : {"MoneyText", "MissionText", "TimeText"}) {
            SceneObject& t = s.createObject(n, &g);
            t.addComponent<TextMesh>().text = "scene-set";
        }
        gc = &g.addComponent<MainGameController>();
        gc->insideWaiterLevel = o.insideWaiterLevel;
        gc->customers = {"Customer-A"};
        for (int i = 0; i < o.seats; ++i) gc->seatPositions.push_back({o.seatX0 + o.seatStep * i, 0.8f, 0.2f});
        gc->moneyText = &g.transform().find("MoneyText")->object();
        gc->missionText = &g.transform().find("MissionText")->object();
        gc->timeText = &g.transform().find("TimeText")->object();
        s.endBatch();
    }

    std::vector<CustomerController*> customers() { return ts.scene().findObjectsOfType<CustomerController>(); }
    std::string text(const char* name) {
        SceneObject* o = ts.scene().find(name);
        return o ? o->getComponent<TextMesh>()->text : std::string("<missing>");
    }
    // Steps until `pred` holds or `seconds` pass; true when it held.
    bool stepUntil(const std::function<bool()>& pred, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02) + 1; ++i) {
            if (pred()) return true;
            ts.step();
        }
        return pred();
    }

    TestScene ts{true};
    MainGameController* gc = nullptr;
    StandInWaiter* waiter = nullptr;
};

} // namespace ct::test
