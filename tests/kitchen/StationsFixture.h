#pragma once
// A small kitchen for the station tests: the six dispensers, the plate, the grill and the bin under
// one root, a level controller without seats (it keeps the plate-full flag current), and an
// orthographic camera whose pixels map to round world values: a 256 x 256 screen showing x and y
// from -4 to 4, so pixel = (world / 4 + 1) * 128 and quarter units are exact.
#include "kitchen/CustomerController.h"
#include "kitchen/GrillController.h"
#include "kitchen/IngredientsController.h"
#include "kitchen/MainGameController.h"
#include "kitchen/PlateController.h"
#include "kitchen/ProductManager.h"
#include "kitchen/ProductMover.h"
#include "kitchen/TextMeshController.h"
#include "kitchen/TrashBinController.h"
#include "platform/audio/Audio.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Render.h"
#include "scenes/KitchenStations.h"
#include "tests/support/TestScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ct::test {

class StationsTest : public ::testing::Test {
protected:
    static constexpr Vec3 kPlate{0, -2, -0.5f};
    static constexpr Vec3 kGrill{2.5f, -1, 0};
    static constexpr Vec3 kBin{3, -3, 0};

    StationsTest() {
        Scene& s = scene();
        s.screen().width = 256;
        s.screen().height = 256;
        registerStationTemplates(s);
        s.addTemplate(kMoneyTextTemplate, [](SceneObject& root) {
            root.addComponent<TextMesh>();
            root.addComponent<TextMeshController>();
        });
        // Customers that want one product each; their recipes tell who got the plate.
        for (auto [customer, product, recipe] : {std::tuple{"CustomerA", "ProductA", std::vector<int>{1, 6}},
                                                 std::tuple{"CustomerB", "ProductB", std::vector<int>{1, 3, 6}}}) {
            s.addTemplate(product, [recipe](SceneObject& root) {
                auto& r = root.addComponent<ProductManager>();
                r.ingredientsIDs = recipe;
                r.totalIngredients = static_cast<int>(recipe.size());
            });
            s.addTemplate(customer, [product](SceneObject& root) {
                root.setTag("customer");
                root.addComponent<MeshRenderer>();
                root.addComponent<CustomerController>().availableProducts = {product};
            });
        }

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
        for (int id = 1; id <= 6; ++id) buildDispenser(s, root, id).transform().setPosition(dispenserPosition(id));
        buildServerPlate(s, root).transform().setPosition(kPlate);
        buildGrill(s, root).transform().setPosition(kGrill);
        buildTrashBin(s, root).transform().setPosition(kBin);
        s.endBatch();
        step();
    }

    static Vec3 dispenserPosition(int id) { return {-3.0f + 1.2f * static_cast<float>(id - 1), 3, 0}; }
    static Vec2 pixel(float x, float y) { return {(x / 4 + 1) * 128, (y / 4 + 1) * 128}; }

    Scene& scene() { return m_test.scene(); }
    TestScene& ts() { return m_test; }
    void step(int frames = 1) { m_test.step(frames); }
    void stepSeconds(double s) { m_test.stepSeconds(s); }
    SceneObject* find(std::string_view name) { return scene().find(name); }
    SceneObject& plate() { return *find("ServerPlate"); }
    GrillController& grill() { return *find("Grill")->getComponent<GrillController>(); }
    TrashBinController& bin() { return *find("TrashBin")->getComponent<TrashBinController>(); }

    Vec2 screenOf(Vec3 world) {
        Vec3 p = Camera::main(scene())->worldToScreenPoint(world);
        return {p.x, p.y};
    }
    Vec2 screenOf(SceneObject& obj) { return screenOf(obj.transform().position()); }
    Vec2 dispenser(int id) { return screenOf(dispenserPosition(id)); }

    void drag(Vec2 from, Vec2 to) { m_test.drag(from, to); }
    void tap(Vec2 at) { drag(at, at); }

    // A ready piece from dispenser `id` dropped on the plate.
    void putOnPlate(int id) { drag(dispenser(id), screenOf(kPlate)); }

    // A raw patty dropped on the grill, cooked until the grill reports it warm. Returns the piece.
    SceneObject* cookPatty() {
        drag(dispenser(kRawIngredientId), screenOf(kGrill));
        for (int i = 0; i < 400 && !grill().isWarm; ++i) step();
        return find("Patty");
    }

    int count(std::string_view name) { return m_test.count(name); }

    Color plateColor() { return plate().getComponent<MeshRenderer>()->material.color; }

private:
    TestScene m_test;
};

// World lengths of an object's own axes: its size as drawn.
inline Vec3 worldSize(SceneObject& o) {
    const Transform& t = o.transform();
    Vec3 c = t.transformPoint({});
    return {(t.transformPoint({1, 0, 0}) - c).length(), (t.transformPoint({0, 1, 0}) - c).length(),
            (t.transformPoint({0, 0, 1}) - c).length()};
}

} // namespace ct::test
