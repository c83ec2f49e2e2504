#include "scenes/KitchenStations.h"

#include "kitchen/CoffeeMakerController.h"
#include "kitchen/GrillController.h"
#include "kitchen/IngredientsController.h"
#include "kitchen/PlateController.h"
#include "kitchen/ProductMover.h"
#include "kitchen/TextureScroller.h"
#include "kitchen/TrashBinController.h"
#include "platform/audio/Audio.h"
#include "platform/core/Scene.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "scenes/SceneParts.h"

#include <cassert>
#include <string>
#include <vector>

namespace ct {

namespace {

using namespace parts;

// Pieces are flat discs facing the camera. A dispenser scales its piece to (0.17, 0.01, 0.135),
// so the look and the collider are sized in that frame: about 1.36 wide and 0.4 high on screen.
constexpr Vec3 kPieceShape{8, 1, 3};
// The template's own scale, kept by copies that no dispenser rescales (a customer's recipe icons).
constexpr Vec3 kIconScale{0.07f, 0.01f, 0.055f};

std::vector<std::string> pieceTemplateNames() {
    std::vector<std::string> names;
    for (const IngredientLook& p : kIngredientLooks) names.emplace_back(p.name);
    return names;
}

void buildPiece(SceneObject& root, const IngredientLook& look) {
    root.transform().localScale = kIconScale;
    auto& mover = root.addComponent<ProductMover>();
    const std::string name = look.name;
    mover.beforeAfterMat = {flat(name + "-raw", look.raw), flat(name + "-cooked", look.cooked),
                            flat(name + "-burned", look.burned)};
    mover.money3dText = kMoneyTextTemplate;
    root.addComponent<BoxCollider>().size = kPieceShape;
    SceneObject& shape = root.scene().createObject(name + "-look", &root);
    shape.transform().localScale = kPieceShape;
    shape.addComponent<MeshRenderer>(MeshKind::Cylinder, mover.beforeAfterMat[0]);
}

// The bin's two looks: a grey body under a closed lid, or under the dark opening.
TexturePtr binTexture(bool open) {
    constexpr int kSize = 16;
    return paint(kSize, open ? "TrashBin-open" : "TrashBin-closed", [open](int, int y) {
        bool top = y >= kSize - 4; // rows run bottom to top
        float v = (top ? (open ? 24 : 150) : 110) / 255.0f;
        return Color(v, v, v);
    });
}

} // namespace

void registerStationTemplates(Scene& scene) {
    for (const IngredientLook& look : kIngredientLooks) {
        [[maybe_unused]] bool added =
            scene.addTemplate(look.name, [look](SceneObject& root) { buildPiece(root, look); });
        assert(added);
    }
}

SceneObject& buildDispenser(Scene& scene, SceneObject& kitchen, int id) {
    // A crate with the ingredient's raw piece on its front and its name below.
    const IngredientLook& ing = kIngredientLooks.at(static_cast<size_t>(id - 1));
    const std::string name = "Dispenser-" + std::to_string(id);
    SceneObject& d = box(scene, &kitchen, name, {-4.6f + 1.6f * (id - 1), -3.85f, -0.5f}, {1.35f, 1.05f, 0.5f},
                         flat(Color::rgb(0x6d4c41)));
    d.setTag("ingredient");
    boxCollider(d, {1.35f, 1.05f, 0.5f});
    // The picture: the piece as it goes on the plate, a bun drawn domed like the top of a burger.
    const bool dome = id == 6;
    part(d, name + "-picture", dome ? MeshKind::Sphere : MeshKind::Cylinder, flat(ing.raw), {0, 0.14f, -0.3f},
         {1.0f, dome ? 0.42f : 0.3f, 0.1f}, {dome ? 0.0f : 90.0f, 0, 0});
    label(d, name + "-label", ing.words, {0, -0.3f, -0.3f}, 0.04f);
    d.addComponent<AudioSource>();
    auto& dispenser = d.addComponent<IngredientsController>();
    dispenser.ingredientsArray = pieceTemplateNames();
    dispenser.factoryID = id;
    dispenser.needsProcess = id == kRawIngredientId;
    dispenser.itemPick = builtinClip("pickup");
    return d;
}

SceneObject& buildServerPlate(Scene& scene, SceneObject& kitchen) {
    SceneObject& plate = box(scene, &kitchen, "ServerPlate", {0.6f, -1.95f, -0.5f}, {2.0f, 0.22f, 0.15f},
                             tintable("plate", Color::rgb(0xf8f9fa)), MeshKind::Sphere);
    plate.setTag("serverPlate");
    // The pick box covers the whole stack and reaches nearer than the pieces on it.
    boxCollider(plate, {2.0f, 2.2f, 2.2f}, {0, 0.95f, -1.0f});
    part(plate, "PlateFoot", MeshKind::Cylinder, flat(Color::rgb(0x9aa5b1)), {0, -0.12f, 0.02f}, {1.1f, 0.08f, 0.1f});
    plate.addComponent<AudioSource>();
    auto& controller = plate.addComponent<PlateController>();
    controller.trashSfx = builtinClip("trash");
    controller.money3dText = kMoneyTextTemplate;
    return plate;
}

SceneObject& buildGrill(Scene& scene, SceneObject& kitchen) {
    SceneObject& grill = box(scene, &kitchen, "Grill", {-3.8f, -1.95f, -0.5f}, {1.8f, 1.0f, 0.6f},
                             tintable("grill", Color::rgb(0x3a3a3a)));
    grill.setTag("grill");
    boxCollider(grill, {1.8f, 1.0f, 0.6f});
    // One hot plate on top with one glowing place under where the patty lies: the grill holds one.
    part(grill, "GrillPlate", MeshKind::Box, flat(Color::rgb(0x6b6b6b)), {0, 0.55f, -0.1f}, {1.9f, 0.12f, 0.5f});
    part(grill, "GrillSpot", MeshKind::Sphere, glowing(Color::rgb(0xb5361f)), {0, 0.62f, -0.36f},
         {1.1f, 0.12f, 0.02f});
    part(grill, "GrillVent", MeshKind::Box, flat(Color::rgb(0x111111)), {-0.2f, 0.15f, -0.32f}, {1.2f, 0.1f, 0.02f});
    SceneObject& light = part(grill, "GrillLight", MeshKind::Sphere, glowing(Color::rgb(0x7a4a1a)),
                              {0.7f, -0.3f, -0.32f}, {0.22f, 0.22f, 0.05f});
    label(grill, "Grill-label", "GRILL", {-0.2f, -0.3f, -0.33f}, 0.04f);
    grill.addComponent<AudioSource>();
    auto& controller = grill.addComponent<GrillController>();
    controller.lightGO = &light;
    controller.statusMat = {glowing(Color::rgb(0x7a4a1a)), glowing(Color::rgb(0x3cff6e)),
                            glowing(Color::rgb(0xff2a1a))};
    controller.frySfx = builtinClip("sizzle");
    controller.readySfx = builtinClip("ding");
    controller.overburnSfx = builtinClip("burn");
    return grill;
}

SceneObject& buildTrashBin(Scene& scene, SceneObject& kitchen) {
    SceneObject& bin =
        box(scene, &kitchen, "TrashBin", {9.6f, -2.75f, -0.5f}, {1.1f, 1.4f, 0.6f}, tintable("bin", Color::white()));
    bin.setTag("trashbin");
    label(bin, "TrashBin-label", "TRASH", {0, -0.2f, -0.32f}, 0.035f);
    bin.addComponent<AudioSource>();
    auto& controller = bin.addComponent<TrashBinController>();
    controller.deleteSfx = builtinClip("trash");
    controller.state = {binTexture(false), binTexture(true)};
    return bin;
}

SceneObject& buildCoffeeMaker(Scene& scene, SceneObject& kitchen) {
    // A shallow body: a cup in the machine stands 0.1 in front of its centre and must not be
    // drawn inside the box. The pick box keeps the full depth.
    SceneObject& coffee = box(scene, &kitchen, "CoffeeMaker", {5.2f, -1.75f, -0.5f}, {1.3f, 1.7f, 0.2f},
                              tintable("coffeeMaker", Color::rgb(0x6c757d)));
    coffee.setTag("coffeeMaker");
    boxCollider(coffee, {1.3f, 1.7f, 0.6f});
    // A water tank on top, a dark brew head with its spout, a drip tray under the cup.
    part(coffee, "CoffeeTank", MeshKind::Box, flat(Color(0.55f, 0.75f, 0.95f, 0.85f), true), {0, 1.05f, 0},
         {1.0f, 0.45f, 0.2f});
    part(coffee, "CoffeeHead", MeshKind::Box, flat(Color::rgb(0x343a40)), {0, 0.6f, -0.33f}, {1.3f, 0.3f, 0.06f});
    part(coffee, "Spout", MeshKind::Box, flat(Color::rgb(0x212529)), {0, 0.4f, -0.35f}, {0.3f, 0.15f, 0.1f});
    label(coffee, "CoffeeMaker-label", "COFFEE", {0, 1.05f, -0.12f}, 0.03f);
    SceneObject& pour =
        part(coffee, "CoffeePour", MeshKind::Box, flat(Color::white(), true), {0, 0.05f, -0.36f}, {0.1f, 0.65f, 0.02f});
    pour.getComponent<MeshRenderer>()->material.mainTexture =
        stripes(Color::rgb(0x4a2c1a), Color::rgb(0x7b4a2c), 6, "coffee-stream");
    pour.addComponent<TextureScroller>().damper = 1.5f;
    part(coffee, "CupStand", MeshKind::Box, flat(Color::rgb(0x212529)), {0, -0.55f, -0.35f}, {0.9f, 0.08f, 0.1f});
    SceneObject& light = part(coffee, "CoffeeLight", MeshKind::Sphere, glowing(Color::rgb(0x555555)),
                              {0.45f, 0.7f, -0.32f}, {0.16f, 0.16f, 0.05f});
    coffee.addComponent<AudioSource>();
    auto& controller = coffee.addComponent<CoffeeMakerController>();
    controller.lightGO = &light;
    controller.pourGO = &pour;
    controller.statusMat = {glowing(Color::rgb(0x555555)), glowing(Color::rgb(0xffb000))};
    controller.processSfx = builtinClip("sizzle");
    return coffee;
}

} // namespace ct
