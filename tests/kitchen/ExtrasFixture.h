#pragma once
// A small kitchen for the side-item and candy tests: the two side-request dispensers, the coffee
// maker, the candy jar with its buy button, one ingredient dispenser (the only thing that clears
// the in-hand flag at a release) and a level controller without seats. An orthographic camera
// maps a 256 x 256 screen to x and y from -4 to 4: pixel = (world / 4 + 1) * 128, so quarter
// units are exact. Customers are placed by the test and stay where they are put.
#include "kitchen/CandyController.h"
#include "kitchen/CoffeeMakerController.h"
#include "kitchen/CustomerController.h"
#include "kitchen/IngredientsController.h"
#include "kitchen/MainGameController.h"
#include "kitchen/ProductManager.h"
#include "kitchen/SideRequestMover.h"
#include "kitchen/SideRequestsController.h"
#include "kitchen/TextMeshController.h"
#include "platform/audio/Audio.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Render.h"
#include "scenes/KitchenExtras.h"
#include "scenes/KitchenStations.h"
#include "tests/support/TestScene.h"

#include <gtest/gtest.h>

#include <string>

namespace ct::test {

class ExtrasKitchen {
public:
    static constexpr Vec3 kMachine{2, -1, -0.5f};
    static constexpr Vec3 kSodaDispenser{-3, 3, 0};
    static constexpr Vec3 kCoffeeDispenser{-1.5f, 3, 0};
    static constexpr Vec3 kJar{1, 3, 0};
    static constexpr Vec3 kBuyButton{1, 1.5f, 0};

    // Builds the kitchen and, unless told otherwise, runs its first frame.
    void build(bool firstFrame = true) {
        Scene& s = scene();
        s.screen().width = 256;
        s.screen().height = 256;
        registerExtrasTemplates(s);
        s.addTemplate(kMoneyTextTemplate, [](SceneObject& root) {
            root.addComponent<TextMesh>();
            root.addComponent<TextMeshController>();
        });
        s.addTemplate("Product", [](SceneObject& root) {
            auto& r = root.addComponent<ProductManager>();
            r.ingredientsIDs = {1};
            r.totalIngredients = 1;
        });
        s.addTemplate("Customer", [](SceneObject& root) {
            root.setTag("customer");
            root.addComponent<MeshRenderer>();
            auto& c = root.addComponent<CustomerController>();
            c.availableProducts = {"Product"};
            c.availableSideReqs = {kSodaTemplate, kCoffeeTemplate};
            c.sideRequestChance = 0; // the tests say what each customer wants
            c.customerPatience = 1000;
        });

        s.beginBatch();
        SceneObject& cam = s.createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.transform().setPosition({0, 0, -10});
        auto& c = cam.addComponent<Camera>();
        c.orthographic = true;
        c.orthographicSize = 4;

        SceneObject& game = s.createObject("GameController");
        game.setTag("GameController");
        game.addComponent<MainGameController>();

        SceneObject& root = s.createObject("Kitchen");
        buildSideDispenser(s, root, 1).transform().setPosition(kSodaDispenser);
        buildSideDispenser(s, root, 2).transform().setPosition(kCoffeeDispenser);
        SceneObject& jar = buildCandyJar(s, root);
        jar.transform().setPosition(kJar);
        jar.getComponent<CandyController>()->buyMoreCandyBtn.get()->transform().setPosition(kBuyButton);
        SceneObject& machine = s.createObject("CoffeeMaker", &root);
        machine.setTag("coffeeMaker");
        machine.transform().setPosition(kMachine);
        machine.addComponent<MeshRenderer>();
        machine.addComponent<AudioSource>();
        auto& cm = machine.addComponent<CoffeeMakerController>();
        SceneObject& pour = s.createObject("CoffeePour", &machine);
        cm.pourGO = &pour;
        // Clears the in-hand flag at every release, as the ingredient dispensers of a kitchen do.
        SceneObject& d = s.createObject("Dispenser-1", &root);
        d.transform().setPosition({-3, -3.5f, 0});
        d.addComponent<IngredientsController>();
        s.endBatch();
        if (firstFrame) step();
    }

    Scene& scene() { return m_test.scene(); }
    TestScene& ts() { return m_test; }
    void step(int frames = 1) { m_test.step(frames); }
    void stepSeconds(double s) { m_test.stepSeconds(s); }
    SceneObject* find(std::string_view name) { return scene().find(name); }
    CoffeeMakerController& machine() { return *find("CoffeeMaker")->getComponent<CoffeeMakerController>(); }
    CandyController& jar() { return *find("CandyJar")->getComponent<CandyController>(); }

    static Vec2 pixel(Vec3 world) { return {(world.x / 4 + 1) * 128, (world.y / 4 + 1) * 128}; }
    static Vec2 pixel(SceneObject& o) { return pixel(o.transform().position()); }

    // A customer standing at `at` that wants `sideReq` (-1: none) besides its product.
    CustomerController& customer(Vec3 at, int sideReq = -1) {
        SceneObject* o = scene().spawn("Customer", at, Quat{});
        auto& c = *o->getComponent<CustomerController>();
        c.destination = at; // already there
        c.customerSideReq = sideReq;
        return c;
    }

    void drag(Vec2 from, Vec2 to) { m_test.drag(from, to); }
    void tap(Vec2 at) {
        m_test.press(at);
        step();
        m_test.release();
        step(2);
    }

    // A raw coffee dropped into the empty machine and processed; returns the waiting item.
    SceneObject* brewCoffee() {
        drag(pixel(kCoffeeDispenser), pixel(kMachine));
        stepSeconds(CoffeeMakerController::processTimer + 0.1);
        return find("Coffee-RAW");
    }

    int count(std::string_view name) { return m_test.count(name); }

    bool logged(std::string_view text) { return ts().log().contains(text); }

private:
    TestScene m_test;
};

class ExtrasTest : public ::testing::Test, protected ExtrasKitchen {
protected:
    void SetUp() override { build(); }
};

template <class Row>
class ExtrasRowTest : public ::testing::TestWithParam<Row>, protected ExtrasKitchen {
protected:
    void SetUp() override { build(); }
};

} // namespace ct::test
