#include "scenes/KitchenBuilder.h"

#include "kitchen/CoffeeMakerController.h"
#include "kitchen/CustomerController.h"
#include "kitchen/GrillController.h"
#include "kitchen/MainGameController.h"
#include "kitchen/PauseManager.h"
#include "kitchen/ProductManager.h"
#include "kitchen/TextMeshController.h"
#include "kitchen/TextureScroller.h"
#include "platform/anim/Animation.h"
#include "platform/audio/Audio.h"
#include "platform/core/Scene.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Render.h"
#include "scenes/KitchenExtras.h"
#include "scenes/KitchenStations.h"
#include "scenes/SceneParts.h"

#include <array>
#include <cmath>
#include <memory>

namespace ct {

namespace {

// Half the width the kitchen camera always shows, about its x of 2.5: from the money label on the
// left to the pause button on the right. A 16:9 screen shows a little more.
constexpr float kViewHalfWidth = 8.4f;
// The pause and end panels' dimming backdrops: over the whole view at any window shape, so the
// dimming has no gaps and no tap reaches the kitchen past their edges.
constexpr Vec3 kBackdropSize{200, 100, 0.1f};

using parts::part;

// --- looks ---

Material flat(Color c, bool unlit = false) {
    Material m;
    m.color = c;
    m.unlit = unlit;
    return m;
}

// A white material over a one-colour texture: what the kitchen tints (material colour) then
// multiplies the look instead of replacing it.
Material tintable(const std::string& name, Color c) {
    Material m;
    m.name = name;
    m.mainTexture = Texture::solid(c, name);
    return m;
}

Material glowing(Color c) {
    Material m = flat(c);
    m.emission = c;
    return m;
}

// Horizontal bands, for textures that scroll upward (the coffee stream) or just read as stripes.
TexturePtr stripes(Color a, Color b, int bands, const std::string& name) {
    constexpr int kSize = 32;
    std::vector<uint8_t> px(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            Color c = ((y * bands / kSize) % 2 == 0) ? a : b;
            uint8_t* p = &px[static_cast<size_t>((y * kSize + x) * 4)];
            p[0] = static_cast<uint8_t>(c.r * 255);
            p[1] = static_cast<uint8_t>(c.g * 255);
            p[2] = static_cast<uint8_t>(c.b * 255);
            p[3] = 255;
        }
    return std::make_shared<Texture>(kSize, kSize, std::move(px), name);
}

// The end panel's pictures: a gold star on green for a won level, a red cross for a time-out.
TexturePtr endPicture(bool won) {
    constexpr int kSize = 64;
    std::vector<uint8_t> px(kSize * kSize * 4);
    Color bg = won ? Color::rgb(0x2e8b57) : Color::rgb(0x5a1f1f);
    Color fg = won ? Color::rgb(0xffd23f) : Color::rgb(0xff4d4d);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            float u = (x + 0.5f) / kSize * 2 - 1, v = (y + 0.5f) / kSize * 2 - 1;
            bool inside = false;
            if (won) {
                // Five-pointed star: radius swings between 0.38 and 0.9 with the angle.
                float r = std::sqrt(u * u + v * v), a = std::atan2(v, u) - kPi / 2;
                float k = std::fabs(std::fmod(a * 5 / (2 * kPi) + 100.0f, 1.0f) - 0.5f) * 2;
                inside = r < 0.38f + 0.52f * k * k;
            } else {
                inside = (std::fabs(u - v) < 0.22f || std::fabs(u + v) < 0.22f) && std::fabs(u) < 0.75f;
            }
            Color c = inside ? fg : bg;
            uint8_t* p = &px[static_cast<size_t>((y * kSize + x) * 4)];
            p[0] = static_cast<uint8_t>(c.r * 255);
            p[1] = static_cast<uint8_t>(c.g * 255);
            p[2] = static_cast<uint8_t>(c.b * 255);
            p[3] = 255;
        }
    return std::make_shared<Texture>(kSize, kSize, std::move(px), won ? "EndGame-won" : "EndGame-timeout");
}

// --- building blocks ---

SceneObject& node(Scene& scene, SceneObject* parent, const std::string& name, Vec3 pos, Vec3 scale = Vec3::one()) {
    SceneObject& o = scene.createObject(name, parent);
    o.transform().localPosition = pos;
    o.transform().localScale = scale;
    return o;
}

TextMesh& label(SceneObject& parent, const std::string& name, const std::string& text, Vec3 offset, float size,
                Color color = Color::white(), TextAnchor anchor = TextAnchor::MiddleCenter) {
    SceneObject& o = parent.scene().createObject(name, &parent);
    Vec3 ps = parent.transform().lossyScale();
    o.transform().localPosition = {offset.x / ps.x, offset.y / ps.y, offset.z / ps.z};
    o.transform().localScale = {1 / ps.x, 1 / ps.y, 1 / ps.z};
    auto& t = o.addComponent<TextMesh>();
    t.text = text;
    t.characterSize = size;
    t.color = color;
    t.anchor = anchor;
    t.outline = Color(0, 0, 0, 0.8f);
    return t;
}

BoxCollider& boxCollider(SceneObject& o, Vec3 worldSize, Vec3 worldCenter = {}) {
    auto& c = o.addComponent<BoxCollider>();
    Vec3 s = o.transform().lossyScale();
    c.size = {worldSize.x / s.x, worldSize.y / s.y, worldSize.z / s.z};
    c.center = {worldCenter.x / s.x, worldCenter.y / s.y, worldCenter.z / s.z};
    return c;
}

// A box button with its label; the object carries the name the pause manager acts on.
SceneObject& button(Scene& scene, SceneObject* parent, const std::string& name, const std::string& text, Vec3 pos,
                    Vec2 size, Color color) {
    SceneObject& b = node(scene, parent, name, pos, {size.x, size.y, 0.2f});
    b.addComponent<MeshRenderer>(MeshKind::Box, flat(color, true));
    b.addComponent<BoxCollider>();
    label(b, name + "-label", text, {0, 0, -0.15f}, 0.06f);
    return b;
}

// --- scene content: ingredients and products ---

struct Ingredient {
    const char* name;
    Color color;
    float width, height; // of a layer in a product picture, world units
};
const std::array<Ingredient, 6> kIngredients{{
    {"BottomBun", Color::rgb(0xd69a45), 1.00f, 0.16f},
    {"Patty", Color::rgb(0x7b4a2c), 0.94f, 0.15f},
    {"Cheese", Color::rgb(0xf4cf2f), 1.06f, 0.06f},
    {"Lettuce", Color::rgb(0x5bb83a), 1.10f, 0.07f},
    {"Tomato", Color::rgb(0xd9352b), 0.90f, 0.08f},
    {"TopBun", Color::rgb(0xeab25a), 1.00f, 0.26f},
}};

struct Product {
    const char* name;
    std::vector<int> ids;
    int price;
};
const std::array<Product, 9> kProducts{{
    {"Hamburger", {1, 2, 6}, 100},
    {"Cheeseburger", {1, 2, 3, 6}, 120},
    {"GardenBurger", {1, 4, 5, 6}, 110},
    {"Deluxe", {1, 2, 3, 4, 5, 6}, 160},
    {"DoubleBurger", {1, 2, 2, 6}, 140},
    {"DoubleCheese", {1, 2, 3, 2, 3, 6}, 180},
    {"LettuceBurger", {1, 2, 4, 6}, 115},
    {"TomatoBurger", {1, 2, 5, 6}, 115},
    {"VeggieStack", {1, 3, 4, 5, 6}, 125},
}};

// The picture a customer shows: the layers as discs seen from the side, bottom first. A
// customer shows it turned (90, 180, 0) and scaled (0.18, 0.1, 0.13), which maps local -z to
// screen up, local x to screen left and local y to depth; the layers are laid out for that.
void buildProduct(SceneObject& root, const Product& p) {
    auto& recipe = root.addComponent<ProductManager>();
    recipe.price = p.price;
    recipe.ingredientsIDs = p.ids;
    recipe.totalIngredients = static_cast<int>(p.ids.size());

    constexpr Vec3 kShown{0.18f, 0.1f, 0.13f};
    float total = 0;
    for (int id : p.ids) total += kIngredients[static_cast<size_t>(id - 1)].height;
    float y = -total / 2;
    int layer = 0;
    for (int id : p.ids) {
        const Ingredient& ing = kIngredients[static_cast<size_t>(id - 1)];
        float mid = y + ing.height / 2;
        y += ing.height;
        SceneObject& o = root.scene().createObject(std::string(ing.name) + "-layer", &root);
        // Later layers sit a little nearer, so overlaps read from bottom to top.
        o.transform().localPosition = {0, -0.02f * layer / kShown.y, -mid / kShown.z};
        bool dome = id == 6;
        o.transform().localScale = {ing.width / kShown.x, (dome ? ing.height * 1.6f : ing.height) / kShown.z,
                                    0.3f / kShown.y};
        o.transform().setLocalEulerAngles({90, 0, 0});
        o.addComponent<MeshRenderer>(dome ? MeshKind::Sphere : MeshKind::Cylinder, flat(ing.color));
        ++layer;
    }
}

// --- customers ---

struct Look {
    const char* name;
    Color skin, hair;
    int style; // 0 cap, 1 long hair, 2 top hat and beard
};
const std::array<Look, 3> kLooks{{
    {"Customer-A", Color::rgb(0xf2c9a0), Color::rgb(0xc0392b), 0},
    {"Customer-B", Color::rgb(0xc68642), Color::rgb(0x3b2314), 1},
    {"Customer-C", Color::rgb(0xffe0bd), Color::rgb(0x222222), 2},
}};

// Customer templates stand turned 180° about y: local +z points at the camera, local x is mirrored.
void buildCustomer(SceneObject& root, const Look& look) {
    Scene& scene = root.scene();
    root.setTag("customer");
    const std::array<Material, 4> moods{
        tintable("mood-normal", Color::rgb(0x3d7fd9)), tintable("mood-impatient", Color::rgb(0xf08a24)),
        tintable("mood-served", Color::rgb(0x3cb55a)), tintable("mood-wronged", Color::rgb(0xd63a3a))};
    root.addComponent<MeshRenderer>(MeshKind::Sphere, moods[0]);
    root.addComponent<AudioSource>();

    part(root, "Head", MeshKind::Sphere, flat(look.skin), {0, 0.85f, 0.05f}, {0.62f, 0.62f, 0.62f});
    part(root, "Eye-L", MeshKind::Sphere, flat(Color::black()), {0.12f, 0.9f, 0.34f}, {0.09f, 0.11f, 0.05f});
    part(root, "Eye-R", MeshKind::Sphere, flat(Color::black()), {-0.12f, 0.9f, 0.34f}, {0.09f, 0.11f, 0.05f});
    part(root, "Mouth", MeshKind::Box, flat(Color::rgb(0x8e2430)), {0, 0.72f, 0.34f}, {0.16f, 0.04f, 0.02f});
    part(root, "Hand-L", MeshKind::Sphere, flat(look.skin), {0.55f, 0.05f, 0.15f}, {0.24f, 0.24f, 0.24f});
    part(root, "Hand-R", MeshKind::Sphere, flat(look.skin), {-0.55f, 0.05f, 0.15f}, {0.24f, 0.24f, 0.24f});
    switch (look.style) {
    case 0:
        part(root, "Cap", MeshKind::Sphere, flat(look.hair), {0, 1.08f, 0}, {0.64f, 0.34f, 0.64f});
        part(root, "Brim", MeshKind::Box, flat(look.hair), {0.12f, 1.06f, 0.25f}, {0.5f, 0.05f, 0.3f});
        break;
    case 1:
        part(root, "Hair", MeshKind::Sphere, flat(look.hair), {0, 1.02f, -0.06f}, {0.7f, 0.46f, 0.6f});
        part(root, "Hair-Back", MeshKind::Box, flat(look.hair), {0, 0.7f, -0.2f}, {0.72f, 0.55f, 0.2f});
        break;
    default:
        part(root, "Beard", MeshKind::Sphere, flat(Color::rgb(0x8d8d8d)), {0, 0.64f, 0.22f}, {0.42f, 0.26f, 0.2f});
        part(root, "HatBrim", MeshKind::Cylinder, flat(look.hair), {0, 1.1f, 0}, {0.66f, 0.04f, 0.66f});
        part(root, "HatTop", MeshKind::Cylinder, flat(look.hair), {0, 1.23f, 0}, {0.42f, 0.24f, 0.42f});
        break;
    }

    // The bubble: world offsets are (-0.75 * local x, local y, -local z) at its rest scale.
    SceneObject& bubble = node(scene, &root, "RequestBubble", {0, 2.75f, 0}, {0.75f, 1, 1});
    // Tall enough below the picture for a side item: it shows 0.65 under the picture's place while
    // the picture moves up 0.4.
    part(bubble, "BubbleShape", MeshKind::Box, flat(Color::white(), true), {0, -0.15f, 0}, {3.1f, 1.85f, 0.05f});
    part(bubble, "BubbleTail", MeshKind::Box, flat(Color::white(), true), {0, -1.05f, 0}, {0.3f, 0.3f, 0.05f},
         {0, 0, 45});
    SceneObject& dummy = node(scene, &bubble, "ProductDummy", {0.5f / 0.75f, -0.1f, 0.3f});
    std::vector<Weak<SceneObject>> helpers;
    for (int i = 0; i < 6; ++i)
        helpers.emplace_back(
            &node(scene, &bubble, "HelperDummy-" + std::to_string(i), {-0.72f / 0.75f, -0.55f + 0.21f * i, 0.3f}));

    // The patience bar: the back shrinks on leaving (its rest x scale is 0.7), the front is its
    // child and shrinks with the patience left.
    SceneObject& bar = node(scene, &root, "PatienceBar", {0, 1.6f, 0.1f}, {2.0f, 1, 1});
    SceneObject& bg = node(scene, &bar, "PatienceBarBG", {0, 0, 0}, {0.7f, 0.16f, 0.05f});
    bg.addComponent<MeshRenderer>(MeshKind::Box, flat(Color::rgb(0x222222), true));
    SceneObject& fg = node(scene, &bg, "PatienceBarFG", {0, 0, 0.6f}, {1, 0.65f, 1});
    fg.addComponent<MeshRenderer>(MeshKind::Box, flat(Color::rgb(0x4cd964), true));

    auto& c = root.addComponent<CustomerController>();
    c.positionDummy = &dummy;
    c.helperIngredientDummies = helpers;
    c.customerMoods.assign(moods.begin(), moods.end());
    c.availableProducts = kProductTemplates;
    c.availableIngredients = kIngredientTemplates;
    // Side items join the customers' wishes once the side-item stations serve them.
    c.availableSideReqs = kSideItemTemplates;
    c.requestBubble = &bubble;
    c.patienceBarBG = &bg;
    c.patienceBarFG = &fg;
    c.orderIsOkSfx = builtinClip("coins");
    c.orderIsNotOkSfx = builtinClip("lose");
    c.receivedSomethingGoodSfx = builtinClip("ding");
    c.money3dText = kMoneyTextTemplate;
}

// --- kitchen objects ---

SceneObject& box(Scene& scene, SceneObject* parent, const std::string& name, Vec3 pos, Vec3 size, Material mat,
                 MeshKind mesh = MeshKind::Box) {
    SceneObject& o = node(scene, parent, name, pos, size);
    o.addComponent<MeshRenderer>(mesh, std::move(mat));
    return o;
}

void buildRoom(Scene& scene, SceneObject& k) {
    SceneObject& wall =
        box(scene, &k, "BackWall", {2.5f, 1.9f, 3.0f}, {19, 7, 0.1f}, flat(Color::white()), MeshKind::Box);
    wall.getComponent<MeshRenderer>()->material.mainTexture =
        stripes(Color::rgb(0xf6e3c5), Color::rgb(0xefd3a8), 12, "wallpaper");
    wall.getComponent<MeshRenderer>()->material.mainTextureScale = {6, 1};
    box(scene, &k, "Door-In", {-5.25f, 0.9f, -0.2f}, {1.5f, 3.6f, 0.1f}, flat(Color::rgb(0x8d5a3b)));
    box(scene, &k, "Door-Out", {10.45f, 0.9f, -0.2f}, {1.2f, 3.6f, 0.1f}, flat(Color::rgb(0x8d5a3b)));
    box(scene, &k, "Counter", {2.5f, -0.35f, 0}, {19, 1.5f, 0.3f}, flat(Color::rgb(0xa0522d)));
    box(scene, &k, "CounterTop", {2.5f, 0.45f, -0.05f}, {19, 0.18f, 0.45f}, flat(Color::rgb(0xe9c46a)));
    box(scene, &k, "Worktop", {2.5f, -3.1f, 0.4f}, {19, 4.2f, 0.1f}, flat(Color::rgb(0x9fb8ad)));
}

void buildStations(Scene& scene, SceneObject& k) {
    // Dispensers: a crate with the ingredient on its front and a label.
    for (int id = 1; id <= 6; ++id) {
        const Ingredient& ing = kIngredients[static_cast<size_t>(id - 1)];
        SceneObject& d = box(scene, &k, "Dispenser-" + std::to_string(id), {-4.6f + 1.6f * (id - 1), -3.85f, -0.5f},
                             {1.35f, 1.05f, 0.5f}, flat(Color::rgb(0x6d4c41)));
        boxCollider(d, {1.35f, 1.05f, 0.5f});
        part(d, "Dispenser-" + std::to_string(id) + "-picture", MeshKind::Cylinder,
             flat(id == 2 ? Color::rgb(0xe58c8c) : ing.color), {0, 0.12f, -0.3f}, {1.0f, 0.32f, 0.1f}, {90, 0, 0});
        label(d, "Dispenser-" + std::to_string(id) + "-label", ing.name, {0, -0.3f, -0.3f}, 0.04f);
    }

    SceneObject& plate = box(scene, &k, "ServerPlate", {0.6f, -1.95f, -0.5f}, {2.0f, 0.22f, 0.15f},
                             tintable("plate", Color::rgb(0xf8f9fa)), MeshKind::Sphere);
    // The pick box covers the whole stack and reaches nearer than the pieces on it.
    boxCollider(plate, {2.0f, 2.2f, 2.2f}, {0, 0.95f, -1.0f});
    part(plate, "PlateFoot", MeshKind::Cylinder, flat(Color::rgb(0x9aa5b1)), {0, -0.12f, 0.02f}, {1.1f, 0.08f, 0.1f});

    SceneObject& grill =
        box(scene, &k, "Grill", {-3.8f, -1.95f, -0.5f}, {1.8f, 1.0f, 0.6f}, tintable("grill", Color::rgb(0x3a3a3a)));
    boxCollider(grill, {1.8f, 1.0f, 0.6f});
    for (int i = 0; i < 4; ++i)
        part(grill, "GrillBar-" + std::to_string(i), MeshKind::Box, flat(Color::rgb(0x111111)),
             {-0.6f + 0.4f * i, 0.3f, -0.32f}, {0.08f, 0.3f, 0.02f});
    SceneObject& grillLight = part(grill, "GrillLight", MeshKind::Sphere, glowing(Color::rgb(0x7a4a1a)),
                                   {0.7f, -0.3f, -0.32f}, {0.22f, 0.22f, 0.05f});
    label(grill, "Grill-label", "GRILL", {-0.2f, -0.3f, -0.33f}, 0.04f);
    grill.addComponent<AudioSource>();
    auto& gc = grill.addComponent<GrillController>();
    gc.lightGO = &grillLight;
    gc.statusMat = {glowing(Color::rgb(0x7a4a1a)), glowing(Color::rgb(0x3cff6e)), glowing(Color::rgb(0xff2a1a))};
    gc.frySfx = builtinClip("sizzle");
    gc.readySfx = builtinClip("ding");
    gc.overburnSfx = builtinClip("burn");

    SceneObject& bin =
        box(scene, &k, "TrashBin", {9.6f, -2.75f, -0.5f}, {1.1f, 1.4f, 0.6f}, tintable("bin", Color::white()));
    label(bin, "TrashBin-label", "TRASH", {0, -0.2f, -0.32f}, 0.035f);

    // A shallow body: a cup in the machine stands 0.1 in front of its centre and must not be
    // drawn inside the box. The pick box keeps the full depth.
    SceneObject& coffee = box(scene, &k, "CoffeeMaker", {5.2f, -1.75f, -0.5f}, {1.3f, 1.7f, 0.2f},
                              tintable("coffeeMaker", Color::rgb(0x6c757d)));
    coffee.setTag("coffeeMaker");
    boxCollider(coffee, {1.3f, 1.7f, 0.6f});
    part(coffee, "Spout", MeshKind::Box, flat(Color::rgb(0x212529)), {0, 0.45f, -0.35f}, {0.5f, 0.15f, 0.1f});
    SceneObject& pour =
        part(coffee, "CoffeePour", MeshKind::Box, flat(Color::white(), true), {0, 0.05f, -0.36f}, {0.1f, 0.65f, 0.02f});
    {
        auto& m = pour.getComponent<MeshRenderer>()->material;
        m.mainTexture = stripes(Color::rgb(0x4a2c1a), Color::rgb(0x7b4a2c), 6, "coffee-stream");
    }
    pour.addComponent<TextureScroller>().damper = 1.5f;
    part(coffee, "CupStand", MeshKind::Box, flat(Color::rgb(0x212529)), {0, -0.55f, -0.35f}, {0.9f, 0.08f, 0.1f});
    SceneObject& coffeeLight = part(coffee, "CoffeeLight", MeshKind::Sphere, glowing(Color::rgb(0x555555)),
                                    {0.45f, 0.7f, -0.32f}, {0.16f, 0.16f, 0.05f});
    coffee.addComponent<AudioSource>();
    auto& cm = coffee.addComponent<CoffeeMakerController>();
    cm.lightGO = &coffeeLight;
    cm.pourGO = &pour;
    cm.statusMat = {glowing(Color::rgb(0x555555)), glowing(Color::rgb(0xffb000))};
    cm.processSfx = builtinClip("sizzle");

    const std::array<const char*, 2> sideNames{"SODA", "COFFEE"};
    const std::array<Color, 2> sideColors{Color::rgb(0xe63946), Color::rgb(0x5b3a29)};
    for (int i = 0; i < 2; ++i) {
        SceneObject& s = box(scene, &k, "SideDispenser-" + std::to_string(i + 1), {5.0f + 1.5f * i, -3.85f, -0.5f},
                             {1.3f, 1.05f, 0.5f}, flat(sideColors[static_cast<size_t>(i)]));
        s.setTag("sideRequest");
        boxCollider(s, {1.3f, 1.05f, 0.5f});
        label(s, "SideDispenser-" + std::to_string(i + 1) + "-label", sideNames[static_cast<size_t>(i)], {0, 0, -0.3f},
              0.04f);
    }

    SceneObject& jar = box(scene, &k, "CandyJar", {7.6f, -1.8f, -0.5f}, {1.0f, 1.2f, 0.6f},
                           flat(Color(0.8f, 0.95f, 1.0f, 0.45f)), MeshKind::Sphere);
    jar.setTag("candy");
    boxCollider(jar, {1.0f, 1.2f, 0.6f});
    const std::array<Color, 4> candy{Color::rgb(0xff006e), Color::rgb(0xffbe0b), Color::rgb(0x3a86ff),
                                     Color::rgb(0x8338ec)};
    for (int i = 0; i < 4; ++i)
        part(jar, "Candy-" + std::to_string(i), MeshKind::Sphere, flat(candy[static_cast<size_t>(i)]),
             {-0.24f + 0.16f * i, -0.2f + 0.12f * (i % 2), -0.1f}, {0.2f, 0.2f, 0.2f});
    part(jar, "JarLid", MeshKind::Cylinder, flat(Color::rgb(0xd62828)), {0, 0.62f, 0}, {0.7f, 0.12f, 0.5f});

    SceneObject& more =
        button(scene, &k, "BuyMoreCandy", "+ CANDY", {8.0f, -3.85f, -0.6f}, {1.3f, 0.6f}, Color::rgb(0xff006e));
    more.setTag("buyMoreCandy");

    // Bought upgrades, shown by the controller: a plant, a radio and a neon sign.
    SceneObject& u1 = node(scene, &k, "Upgrade-1", {-3.9f, 0.85f, 0.05f});
    part(u1, "Pot", MeshKind::Cylinder, flat(Color::rgb(0xbc6c25)), {0, 0, 0}, {0.4f, 0.35f, 0.4f});
    part(u1, "Leaves", MeshKind::Sphere, flat(Color::rgb(0x2d6a4f)), {0, 0.4f, 0}, {0.6f, 0.6f, 0.4f});
    SceneObject& u2 = node(scene, &k, "Upgrade-2", {9.1f, 0.8f, 0.05f});
    part(u2, "Radio", MeshKind::Box, flat(Color::rgb(0x264653)), {0, 0, 0}, {0.7f, 0.45f, 0.3f});
    part(u2, "Speaker", MeshKind::Sphere, flat(Color::rgb(0xe9c46a)), {-0.15f, 0, -0.16f}, {0.25f, 0.25f, 0.05f});
    SceneObject& u3 = node(scene, &k, "Upgrade-3", {-1.2f, 1.45f, 2.8f});
    part(u3, "Neon", MeshKind::Box, glowing(Color::rgb(0xff4d9d)), {0, 0, 0}, {1.4f, 0.5f, 0.05f});
    label(u3, "Neon-label", "OPEN", {0, 0, -0.05f}, 0.05f);
}

void buildHud(Scene& scene, SceneObject& k) {
    // A bar along the top, above the customers' bubbles.
    SceneObject& hud = node(scene, &k, "Hud", {0, 0, -2});
    box(scene, &hud, "HudBar", {2.5f, 4.62f, 0.1f}, {19, 0.8f, 0.05f}, flat(Color(0.15f, 0.1f, 0.08f, 0.85f), true));
    label(hud, "MoneyLabel", "MONEY", {-5.4f, 4.62f, 0}, 0.035f, Color::rgb(0xffe8a3), TextAnchor::MiddleLeft);
    label(hud, "MoneyText", "$0", {-4.3f, 4.62f, 0}, 0.055f, Color::white(), TextAnchor::MiddleLeft);
    label(hud, "MissionLabel", "GOAL", {-1.2f, 4.62f, 0}, 0.035f, Color::rgb(0xffe8a3), TextAnchor::MiddleLeft);
    label(hud, "MissionText", "$0", {-0.3f, 4.62f, 0}, 0.055f, Color::white(), TextAnchor::MiddleLeft);
    label(hud, "TimeLabel", "TIME", {4.6f, 4.62f, 0}, 0.035f, Color::rgb(0xffe8a3), TextAnchor::MiddleLeft);
    label(hud, "TimeText", "00 : 00", {5.5f, 4.62f, 0}, 0.055f, Color::white(), TextAnchor::MiddleLeft);
}

void buildEndPanel(Scene& scene, SceneObject& k) {
    SceneObject& plane = node(scene, &k, "EndGamePlane", {2.5f, 0, -4});
    SceneObject& back =
        box(scene, &plane, "EndGameBackdrop", {0, 0, 0.5f}, kBackdropSize, flat(Color(0, 0, 0, 0.55f), true));
    boxCollider(back, kBackdropSize); // swallows taps meant for the kitchen behind it
    box(scene, &plane, "EndGameCard", {0, 0.3f, 0.3f}, {7, 5.4f, 0.1f}, flat(Color::rgb(0xfff3d6), true));
    box(scene, &plane, "EndGameStatus", {0, 1.1f, 0.1f}, {2.6f, 2.6f, 0.05f}, flat(Color::white(), true),
        MeshKind::Quad);
    button(scene, &plane, "End-Menu", "MENU", {-2.2f, -1.6f, -0.1f}, {1.8f, 0.7f}, Color::rgb(0x457b9d));
    button(scene, &plane, "End-Restart", "AGAIN", {0, -1.6f, -0.1f}, {1.8f, 0.7f}, Color::rgb(0xe76f51));
    button(scene, &plane, "End-Next", "NEXT", {2.2f, -1.6f, -0.1f}, {1.8f, 0.7f}, Color::rgb(0x2a9d8f));
    plane.setActive(false);
}

AnimationClipPtr handClip(const std::string& name, Vec2 from, Vec2 to) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    clip->length = 1.8f;
    clip->loop = true;
    clip->curves.push_back(
        {"", AnimProperty::LocalPositionX, {{0, from.x}, {0.3f, from.x}, {1.4f, to.x}, {1.8f, to.x}}});
    clip->curves.push_back(
        {"", AnimProperty::LocalPositionY, {{0, from.y}, {0.3f, from.y}, {1.4f, to.y}, {1.8f, to.y}}});
    return clip;
}

void buildTutorial(Scene& scene, SceneObject& k) {
    SceneObject& panel = node(scene, &k, "TutorialPanel", {0, 0, -3});
    box(scene, &panel, "TutorialBanner", {2.5f, -4.72f, 0.1f}, {12, 0.5f, 0.05f},
        flat(Color(0.1f, 0.1f, 0.2f, 0.75f), true));
    label(panel, "TutorialText", "Drag pieces onto the plate, then the plate to the customer!", {2.5f, -4.72f, 0},
          0.035f, Color::rgb(0xffe8a3));
    SceneObject& hand = node(scene, &panel, "TutorialHand", {-4.6f, -3.85f, -0.3f});
    part(hand, "Palm", MeshKind::Sphere, flat(Color::rgb(0xffd1a4), true), {0, -0.25f, 0}, {0.45f, 0.5f, 0.1f});
    part(hand, "Finger", MeshKind::Box, flat(Color::rgb(0xffd1a4), true), {0, 0.1f, 0}, {0.14f, 0.45f, 0.1f});
    auto& anim = hand.addComponent<Animation>();
    const Vec2 dispenser{-4.6f, -3.85f}, patty{-3.0f, -3.85f}, grill{-3.8f, -1.6f}, plate{0.6f, -1.9f},
        seat{-2.2f, 0.5f}, bin{9.6f, -2.75f};
    anim.addClip(handClip("1", dispenser, plate));
    anim.addClip(handClip("2", patty, grill));
    anim.addClip(handClip("3", grill, plate));
    anim.addClip(handClip("4", plate, seat));
    anim.addClip(handClip("5", plate, bin));
    panel.setActive(false);
}

SceneObject* child(SceneObject& root, std::string_view name) {
    Transform* t = root.transform().find(name);
    return t ? &t->object() : nullptr;
}

} // namespace

SceneObject& buildKitchen(Scene& scene, SceneObject* parent, bool insideWaiterLevel) {
    scene.beginBatch();
    SceneObject& k = node(scene, parent, "Kitchen", {0, 0, 0});

    SceneObject& cam = node(scene, &k, "KitchenCamera", {2.5f, -0.1f, -10});
    cam.setTag("MainCamera");
    auto& camera = cam.addComponent<Camera>();
    camera.orthographic = true;
    camera.orthographicSize = 5.1f;
    camera.orthographicMinHalfWidth = kViewHalfWidth;
    camera.nearClipPlane = 0.1f;
    camera.farClipPlane = 40;
    camera.backgroundColor = Color::rgb(0x3d2b1f);

    buildRoom(scene, k);
    buildStations(scene, k);
    buildHud(scene, k);
    buildEndPanel(scene, k);
    buildTutorial(scene, k);

    SceneObject& gcObj = node(scene, &k, "GameController", {0, 0, 0});
    gcObj.setTag("GameController");
    gcObj.addComponent<AudioSource>();
    auto& gc = gcObj.addComponent<MainGameController>();
    gc.insideWaiterLevel = insideWaiterLevel;
    gc.customers = kCustomerTemplates;
    gc.seatPositions = {{-2.2f, 0.8f, 0.2f}, {1.2f, 0.8f, 0.2f}, {4.6f, 0.8f, 0.2f}, {8.0f, 0.8f, 0.2f}};
    for (int i = 1; i <= 3; ++i) gc.additionalItems.emplace_back(child(k, "Upgrade-" + std::to_string(i)));
    gc.endGamePlane = child(k, "EndGamePlane");
    gc.endGameStatus = child(k, "EndGameStatus");
    gc.endGameTextures = {endPicture(true), endPicture(false)};
    gc.nextButton = child(k, "End-Next");
    gc.moneyText = child(k, "MoneyText");
    gc.missionText = child(k, "MissionText");
    gc.timeText = child(k, "TimeText");
    gc.timeEndSfx = builtinClip("tick");
    gc.winSfx = builtinClip("win");
    gc.loseSfx = builtinClip("lose");
    gc.tutorialpanel = child(k, "TutorialPanel");
    gc.hand = child(k, "TutorialHand");

    installKitchenStations(k);
    installKitchenExtras(k);
    scene.endBatch();
    return k;
}

void registerKitchenTemplates(Scene& scene) {
    registerStationTemplates(scene);
    for (const Product& p : kProducts) scene.addTemplate(p.name, [p](SceneObject& root) { buildProduct(root, p); });
    for (const Look& l : kLooks) scene.addTemplate(l.name, [l](SceneObject& root) { buildCustomer(root, l); });
    scene.addTemplate(kMoneyTextTemplate, [](SceneObject& root) {
        root.transform().localScale = {0.2f, 0.2f, 1};
        auto& t = root.addComponent<TextMesh>();
        t.characterSize = 0.05f;
        t.color = Color::rgb(0xffd23f);
        t.outline = Color(0.2f, 0.1f, 0, 1);
        root.addComponent<TextMeshController>();
    });
    registerExtrasTemplates(scene);
}

void buildGameTavoScene(Scene& scene) {
    scene.beginBatch();
    SceneObject& k = buildKitchen(scene, nullptr);

    SceneObject& pauseBtn = node(scene, &k, "PauseBtn", {10.2f, 4.55f, -3}, {0.7f, 0.7f, 0.2f});
    pauseBtn.addComponent<MeshRenderer>(MeshKind::Box, flat(Color::rgb(0x264653), true));
    pauseBtn.addComponent<BoxCollider>();
    part(pauseBtn, "PauseBar-L", MeshKind::Box, flat(Color::white(), true), {-0.12f, 0, -0.12f}, {0.12f, 0.45f, 0.02f});
    part(pauseBtn, "PauseBar-R", MeshKind::Box, flat(Color::white(), true), {0.12f, 0, -0.12f}, {0.12f, 0.45f, 0.02f});

    SceneObject& panel = node(scene, &k, "PausePanel", {2.5f, 0, -5});
    SceneObject& back =
        box(scene, &panel, "PauseBackdrop", {0, 0, 0.5f}, kBackdropSize, flat(Color(0, 0, 0, 0.6f), true));
    boxCollider(back, kBackdropSize);
    label(panel, "PauseTitle", "PAUSED", {0, 2.0f, 0}, 0.1f, Color::rgb(0xffe8a3));
    button(scene, &panel, "Btn-Resume", "RESUME", {0, 0.6f, -0.1f}, {3.0f, 0.8f}, Color::rgb(0x2a9d8f));
    button(scene, &panel, "Btn-Restart", "RESTART", {0, -0.5f, -0.1f}, {3.0f, 0.8f}, Color::rgb(0xe76f51));
    button(scene, &panel, "Btn-Menu", "MENU", {0, -1.6f, -0.1f}, {3.0f, 0.8f}, Color::rgb(0x457b9d));

    SceneObject& pm = node(scene, &k, "PauseManager", {0, 0, 0});
    pm.addComponent<PauseManager>().pausePlane = &panel;
    scene.endBatch();
}

} // namespace ct
