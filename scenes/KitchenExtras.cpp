#include "scenes/KitchenExtras.h"
#include "scenes/SceneParts.h"

#include "kitchen/CandyController.h"
#include "kitchen/CandyMover.h"
#include "kitchen/SideRequestMover.h"
#include "kitchen/SideRequestsController.h"
#include "platform/audio/Audio.h"
#include "platform/core/Scene.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "scenes/KitchenStations.h"

#include <string>
#include <vector>

namespace ct {

namespace {

using parts::ensure;
using parts::part;
using parts::station;

Material flat(std::string name, Color c, bool unlit = false) {
    Material m;
    m.name = std::move(name);
    m.color = c;
    m.unlit = unlit;
    return m;
}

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
    part(root, "CandyTwist-L", MeshKind::Box, flat("candy-twist", Color::rgb(0xffbe0b)), {-0.2f, 0, 0},
         {0.12f, 0.12f, 0.1f}, {0, 0, 45});
    part(root, "CandyTwist-R", MeshKind::Box, flat("candy-twist", Color::rgb(0xffbe0b)), {0.2f, 0, 0},
         {0.12f, 0.12f, 0.1f}, {0, 0, 45});
}

void installSideDispenser(SceneObject& obj, int id, bool raw) {
    obj.setTag("sideRequest");
    if (!obj.getComponent<Collider>()) obj.addComponent<BoxCollider>();
    ensure<MeshRenderer>(obj);
    ensure<AudioSource>(obj);
    auto& d = ensure<SideRequestsController>(obj);
    d.sideRequestsArray = kSideItems;
    d.sideReqID = id;
    d.needsProcess = raw;
    d.itemPick = builtinClip("pickup");
    // A dispenser of raw items shows coffee beans' brown.
    if (raw) d.beforeAfterMat = {flat("coffeeDispenser", Color::rgb(0x6f4e37))};
}

void installCandyJar(SceneObject& jar, SceneObject* buyButton) {
    jar.setTag("candy");
    if (!jar.getComponent<Collider>()) jar.addComponent<BoxCollider>();
    ensure<AudioSource>(jar);
    auto& c = ensure<CandyController>(jar);
    c.candyGO = kCandyTemplate;
    c.moneyText = kMoneyTextTemplate;
    c.itemPick = builtinClip("pickup");
    c.checkout = builtinClip("coins");

    // The stock, below the jar: a candy icon and "x5". World offsets from the jar.
    SceneObject& icon = part(jar, "CandyIcon", MeshKind::Sphere, flat("candyIcon", Color::rgb(0xff006e), true),
                             {-0.3f, -1.05f, -0.3f}, {0.3f, 0.24f, 0.1f});
    SceneObject& text = jar.scene().createObject("CandyStockText", &jar);
    Vec3 js = jar.transform().lossyScale();
    text.transform().localPosition = {0.25f / js.x, -1.05f / js.y, -0.3f / js.z};
    text.transform().localScale = {1 / js.x, 1 / js.y, 1 / js.z};
    auto& mesh = text.addComponent<TextMesh>();
    mesh.text = "x5";
    mesh.characterSize = 0.045f;
    mesh.outline = Color(0, 0, 0, 0.8f);
    c.ingameCandyIcon = &icon;
    c.availableCandyText = &text;

    if (buyButton) {
        buyButton->setTag("buyMoreCandy");
        if (!buyButton->getComponent<Collider>()) buyButton->addComponent<BoxCollider>();
        buyButton->transform().setParent(&jar.transform());
        buyButton->setActive(false); // shown by the jar once the stock runs out
        c.buyMoreCandyBtn = buyButton;
    }
}

} // namespace

void registerExtrasTemplates(Scene& scene) {
    scene.addTemplate(kSodaTemplate, buildSoda);
    scene.addTemplate(kCoffeeTemplate, buildCoffee);
    scene.addTemplate(kCandyTemplate, buildCandy);
}

void installKitchenExtras(SceneObject& kitchenRoot) {
    if (SceneObject* soda = station(kitchenRoot, "SideDispenser-1")) installSideDispenser(*soda, 1, false);
    if (SceneObject* coffee = station(kitchenRoot, "SideDispenser-2")) installSideDispenser(*coffee, 2, true);
    if (SceneObject* jar = station(kitchenRoot, "CandyJar"))
        installCandyJar(*jar, station(kitchenRoot, "BuyMoreCandy"));
    if (Transform* m = kitchenRoot.transform().find("CoffeeMaker"); !m || !m->object().compareTag("coffeeMaker"))
        kitchenRoot.scene().log().error("Kitchen station \"CoffeeMaker\" is missing or not tagged \"coffeeMaker\": "
                                        "raw side items cannot be processed");
}

} // namespace ct
