#include "scenes/KitchenExtras.h"

#include "kitchen/CandyController.h"
#include "kitchen/CandyMover.h"
#include "kitchen/SideRequestMover.h"
#include "kitchen/SideRequestsController.h"
#include "platform/audio/Audio.h"
#include "platform/core/Scene.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "scenes/KitchenStations.h"
#include "scenes/SceneParts.h"

#include <array>
#include <cassert>
#include <string>
#include <vector>

namespace ct {

namespace {

using namespace parts;

const std::vector<std::string> kSideItems{kSodaTemplate, kCoffeeTemplate};

// Items stand turned 180° about y (local +z towards the camera). The first renderer is the body,
// the one the processed look replaces. The pick box reaches well in front of the look: a coffee
// waiting in the coffee maker sits inside the machine's own box and must still be the first hit.
void buildSoda(SceneObject& root) {
    auto& mover = root.addComponent<SideRequestMover>();
    mover.beforeAfterMat = {flat("soda", Color::rgb(0xe63946))};
    part(root, "SodaCup", MeshKind::Cylinder, mover.beforeAfterMat[0], {}, {0.42f, 0.3f, 0.42f});
    part(root, "SodaBand", MeshKind::Cylinder, flat("soda-band", Color::white()), {0, 0.04f, 0.01f},
         {0.44f, 0.06f, 0.44f});
    part(root, "SodaLid", MeshKind::Cylinder, flat("soda-lid", Color::rgb(0xf1faee)), {0, 0.31f, 0},
         {0.46f, 0.025f, 0.46f});
    part(root, "SodaStraw", MeshKind::Box, flat("soda-straw", Color::rgb(0x1d3557)), {-0.06f, 0.5f, 0},
         {0.05f, 0.36f, 0.05f}, {0, 0, -12});
    auto& box = root.addComponent<BoxCollider>();
    box.size = {0.6f, 0.9f, 0.9f};
    box.center = {0, 0.05f, 0.35f};
}

void buildCoffee(SceneObject& root) {
    auto& mover = root.addComponent<SideRequestMover>();
    // Raw: an empty paper cup; processed: the cup full of coffee, brown and steaming hot.
    mover.beforeAfterMat = {flat("coffee-empty", Color::rgb(0xf4f1de)), flat("coffee-full", Color::rgb(0x6f4e37))};
    part(root, "CoffeeCup", MeshKind::Cylinder, mover.beforeAfterMat[0], {}, {0.44f, 0.24f, 0.44f});
    part(root, "CoffeeHandle", MeshKind::Box, flat("coffee-handle", Color::rgb(0xe0dccb)), {-0.28f, 0.02f, 0},
         {0.12f, 0.26f, 0.08f});
    part(root, "CoffeeSleeve", MeshKind::Cylinder, flat("coffee-sleeve", Color::rgb(0xc8a165)), {0, 0, 0.01f},
         {0.46f, 0.09f, 0.46f});
    auto& box = root.addComponent<BoxCollider>();
    box.size = {0.7f, 0.7f, 0.9f};
    box.center = {0, 0, 0.35f};
}

// A wrapped sweet. The jar scales each candy it gives to (1.3, 1.3, 0.001): sizes are for that.
void buildCandy(SceneObject& root) {
    root.addComponent<CandyMover>();
    auto& box = root.addComponent<BoxCollider>();
    box.size = {0.7f, 0.35f, 1};
    part(root, "CandyBody", MeshKind::Sphere, flat("candy", Color::rgb(0xff006e)), {}, {0.3f, 0.24f, 0.3f});
    for (float side : {-1.0f, 1.0f})
        part(root, side < 0 ? "CandyTwist-L" : "CandyTwist-R", MeshKind::Box, flat("candy-twist", Color::rgb(0xffbe0b)),
             {0.2f * side, 0, 0}, {0.12f, 0.12f, 0.1f}, {0, 0, 45});
}

} // namespace

void registerExtrasTemplates(Scene& scene) {
    using Build = void (*)(SceneObject&);
    for (auto [name, build] : {std::pair<const char*, Build>{kSodaTemplate, buildSoda},
                               std::pair<const char*, Build>{kCoffeeTemplate, buildCoffee},
                               std::pair<const char*, Build>{kCandyTemplate, buildCandy}}) {
        [[maybe_unused]] bool added = scene.addTemplate(name, build);
        assert(added);
    }
}

SceneObject& buildSideDispenser(Scene& scene, SceneObject& kitchen, int id) {
    const bool raw = id == 2;
    const std::string name = "SideDispenser-" + std::to_string(id);
    SceneObject& s = box(scene, &kitchen, name, {5.0f + 1.5f * (id - 1), -3.85f, -0.5f}, {1.3f, 1.05f, 0.5f},
                         flat(raw ? Color::rgb(0x5b3a29) : Color::rgb(0xe63946)));
    s.setTag("sideRequest");
    boxCollider(s, {1.3f, 1.05f, 0.5f});
    label(s, name + "-label", raw ? "COFFEE" : "SODA", {0, 0, -0.3f}, 0.04f);
    s.addComponent<AudioSource>();
    auto& d = s.addComponent<SideRequestsController>();
    d.sideRequestsArray = kSideItems;
    d.sideReqID = id;
    d.needsProcess = raw;
    d.itemPick = builtinClip("pickup");
    // Worn from the dispenser's created hook on.
    if (raw) d.beforeAfterMat = {flat("coffeeDispenser", Color::rgb(0x6f4e37))};
    return s;
}

SceneObject& buildCandyJar(Scene& scene, SceneObject& kitchen) {
    SceneObject& jar = box(scene, &kitchen, "CandyJar", {7.6f, -1.8f, -0.5f}, {1.0f, 1.2f, 0.6f},
                           flat(Color(0.8f, 0.95f, 1.0f, 0.45f)), MeshKind::Sphere);
    jar.setTag("candy");
    boxCollider(jar, {1.0f, 1.2f, 0.6f});
    const std::array<Color, 4> candy{Color::rgb(0xff006e), Color::rgb(0xffbe0b), Color::rgb(0x3a86ff),
                                     Color::rgb(0x8338ec)};
    for (int i = 0; i < 4; ++i)
        part(jar, "Candy-" + std::to_string(i), MeshKind::Sphere, flat(candy[static_cast<size_t>(i)]),
             {-0.24f + 0.16f * i, -0.2f + 0.12f * (i % 2), -0.1f}, {0.2f, 0.2f, 0.2f});
    part(jar, "JarLid", MeshKind::Cylinder, flat(Color::rgb(0xd62828)), {0, 0.62f, 0}, {0.7f, 0.12f, 0.5f});
    jar.addComponent<AudioSource>();
    auto& c = jar.addComponent<CandyController>();
    c.candyGO = kCandyTemplate;
    c.moneyText = kMoneyTextTemplate;
    c.itemPick = builtinClip("pickup");
    c.checkout = builtinClip("coins");

    // The stock, below the jar: a candy icon and "x5"; the buy button below them.
    c.ingameCandyIcon = &part(jar, "CandyIcon", MeshKind::Sphere, flat("candyIcon", Color::rgb(0xff006e), true),
                              {-0.3f, -1.05f, -0.3f}, {0.3f, 0.24f, 0.1f});
    c.availableCandyText = &label(jar, "CandyStockText", "x5", {0.25f, -1.05f, -0.3f}, 0.045f).object();
    SceneObject& more =
        button(jar, "BuyMoreCandy", "+ CANDY", {0.4f, -2.05f, -0.1f}, {1.3f, 0.6f}, Color::rgb(0xff006e));
    more.setTag("buyMoreCandy");
    more.setActive(false); // shown by the jar once the stock runs out
    c.buyMoreCandyBtn = &more;
    return jar;
}

} // namespace ct
