#include "scenes/KitchenBuilder.h"

#include "kitchen/CustomerController.h"
#include "kitchen/MainGameController.h"
#include "kitchen/PauseManager.h"
#include "kitchen/ScreenFit.h"
#include "kitchen/ProductManager.h"
#include "kitchen/TextMeshController.h"
#include "platform/anim/Animation.h"
#include "platform/audio/Audio.h"
#include "platform/core/Scene.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Render.h"
#include "scenes/KitchenExtras.h"
#include "scenes/KitchenStations.h"
#include "scenes/SceneParts.h"

#include <algorithm>
#include <array>
#include <vector>
#include <cassert>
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

using namespace parts;

// The end panel's pictures: a gold star on green for a won level, a red cross for a time-out.
// Drawn large and sampled 4 x 4 per pixel, so the edges stay smooth at any window size. Painted
// once per run and shared by every kitchen built after (nobody draws on them).
TexturePtr paintEndPicture(bool won);

TexturePtr endPicture(bool won) {
    static TexturePtr painted[2];
    TexturePtr& p = painted[won ? 1 : 0];
    if (!p) p = paintEndPicture(won);
    return p;
}

TexturePtr paintEndPicture(bool won) {
    constexpr int kSize = 256;
    constexpr int kSamples = 4;
    const Color bg = won ? Color::rgb(0x2e8b57) : Color::rgb(0x5a1f1f);
    const Color fg = won ? Color::rgb(0xffd23f) : Color::rgb(0xff4d4d);
    auto inside = [won](float u, float v) {
        if (won) {
            // Five-pointed star: radius swings between 0.38 and 0.9 with the angle. k lies in
            // [0, 1] and float rounding keeps the bound's order, so within 0.38 and from
            // 0.38 + 0.52 on the answer needs no angle.
            float r = std::sqrt(u * u + v * v);
            if (r < 0.38f) return true;
            if (r >= 0.38f + 0.52f) return false;
            float a = std::atan2(v, u) - kPi / 2;
            float k = std::fabs(std::fmod(a * 5 / (2 * kPi) + 100.0f, 1.0f) - 0.5f) * 2;
            return r < 0.38f + 0.52f * k * k;
        }
        return (std::fabs(u - v) < 0.22f || std::fabs(u + v) < 0.22f) && std::fabs(u) < 0.75f;
    };
    // Whether each pixel corner lies inside, worked out once. A pixel whose corners and its
    // neighbours' corners all agree lies wholly on one side (a star's tip, thinner than a pixel,
    // always has an edge pixel beside it), so only the pixels near an edge are sampled 4 x 4.
    constexpr int kCorners = kSize + 1;
    std::vector<char> corner(static_cast<size_t>(kCorners * kCorners));
    for (int y = 0; y < kCorners; ++y)
        for (int x = 0; x < kCorners; ++x)
            corner[static_cast<size_t>(y * kCorners + x)] =
                inside(static_cast<float>(x) / kSize * 2 - 1, static_cast<float>(y) / kSize * 2 - 1) ? 1 : 0;
    // Inside corners summed over [0, x) x [0, y), so a pixel's 4 x 4 block of corners (cut at
    // the picture's edge) is all one side when its sum is 0 or its size.
    constexpr int kSums = kCorners + 1;
    std::vector<int> sum(static_cast<size_t>(kSums * kSums), 0);
    for (int y = 0; y < kCorners; ++y)
        for (int x = 0; x < kCorners; ++x)
            sum[static_cast<size_t>((y + 1) * kSums + x + 1)] =
                corner[static_cast<size_t>(y * kCorners + x)] + sum[static_cast<size_t>(y * kSums + x + 1)] +
                sum[static_cast<size_t>((y + 1) * kSums + x)] - sum[static_cast<size_t>(y * kSums + x)];
    auto sumAt = [&](int x, int y) { return sum[static_cast<size_t>(y * kSums + x)]; };
    return paint(kSize, won ? "EndGame-won" : "EndGame-timeout", [&](int x, int y) {
        const char c = corner[static_cast<size_t>(y * kCorners + x)];
        const int x0 = std::max(x - 1, 0), x1 = std::min(x + 2, kSize) + 1;
        const int y0 = std::max(y - 1, 0), y1 = std::min(y + 2, kSize) + 1;
        const int n = sumAt(x1, y1) - sumAt(x0, y1) - sumAt(x1, y0) + sumAt(x0, y0);
        if (n == (c ? (x1 - x0) * (y1 - y0) : 0)) return c ? fg : bg;
        int hits = 0;
        for (int sy = 0; sy < kSamples; ++sy)
            for (int sx = 0; sx < kSamples; ++sx) {
                float u = (x + (sx + 0.5f) / kSamples) / kSize * 2 - 1;
                float v = (y + (sy + 0.5f) / kSamples) / kSize * 2 - 1;
                hits += inside(u, v) ? 1 : 0;
            }
        float f = static_cast<float>(hits) / (kSamples * kSamples);
        return Color(bg.r + (fg.r - bg.r) * f, bg.g + (fg.g - bg.g) * f, bg.b + (fg.b - bg.b) * f);
    });
}

// --- scene content: ingredients and products ---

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
    for (int id : p.ids) total += kIngredientLooks[static_cast<size_t>(id - 1)].height;
    float y = -total / 2;
    int layer = 0;
    for (int id : p.ids) {
        const IngredientLook& ing = kIngredientLooks[static_cast<size_t>(id - 1)];
        float mid = y + ing.height / 2;
        y += ing.height;
        SceneObject& o = root.scene().createObject(std::string(ing.name) + "-layer", &root);
        // Later layers sit a little nearer, so overlaps read from bottom to top.
        o.transform().localPosition = {0, -0.02f * layer / kShown.y, -mid / kShown.z};
        bool dome = id == 6;
        o.transform().localScale = {ing.width / kShown.x, (dome ? ing.height * 1.6f : ing.height) / kShown.z,
                                    0.3f / kShown.y};
        o.transform().setLocalEulerAngles({90, 0, 0});
        o.addComponent<MeshRenderer>(dome ? MeshKind::Sphere : MeshKind::Cylinder, flat(ing.cooked));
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
    // Free play's time for a new player on top of the 30 s: a second or so per piece, the grill
    // and the coffee maker, and carrying the plate over.
    c.patiencePerIngredient = 6;
    c.patienceForSideItem = 12;
}

// --- kitchen objects ---

void buildDoor(Scene& scene, SceneObject& k, const std::string& name, Vec3 at, float width, const char* sign) {
    SceneObject& door = box(scene, &k, name, at, {width, 3.6f, 0.1f}, flat(Color::rgb(0x8d5a3b)));
    part(door, name + "-frame", MeshKind::Box, flat(Color::rgb(0x5c3a24)), {0, 0.05f, 0.04f},
         {width + 0.24f, 3.75f, 0.05f});
    part(door, name + "-window", MeshKind::Box, flat(Color(0.7f, 0.85f, 0.95f, 1), true), {0, 1.05f, -0.06f},
         {width * 0.6f, 0.8f, 0.02f});
    part(door, name + "-knob", MeshKind::Sphere, flat(Color::rgb(0xe9c46a)), {width * 0.32f, 0.1f, -0.08f},
         {0.16f, 0.16f, 0.08f});
    SceneObject& plate =
        part(door, name + "-sign", MeshKind::Box, flat(Color::rgb(0x2a9d8f), true), {0, 2.15f, -0.06f}, {0.9f, 0.4f, 0.02f});
    label(plate, name + "-sign-label", sign, {0, 0, -0.03f}, 0.035f);
}

void buildRoom(Scene& scene, SceneObject& k) {
    // The wall reaches far above the counter and the worktop far below it: a tall window shows
    // more of the room, not the void around it.
    SceneObject& wall = box(scene, &k, "BackWall", {2.5f, 13.4f, 3.0f}, {19, 30, 0.1f}, flat(Color::white()));
    wall.getComponent<MeshRenderer>()->material.mainTexture =
        stripes(Color::rgb(0xf6e3c5), Color::rgb(0xefd3a8), 12, "wallpaper");
    wall.getComponent<MeshRenderer>()->material.mainTextureScale = {6, 1};
    // The customers come in through the door on the left and leave through the one on the right,
    // passing behind them.
    buildDoor(scene, k, "Door-In", {-5.25f, 0.9f, -0.2f}, 1.5f, "IN");
    buildDoor(scene, k, "Door-Out", {10.45f, 0.9f, -0.2f}, 1.2f, "OUT");
    box(scene, &k, "Counter", {2.5f, -0.35f, 0}, {19, 1.5f, 0.3f}, flat(Color::rgb(0xa0522d)));
    box(scene, &k, "CounterTop", {2.5f, 0.45f, -0.05f}, {19, 0.18f, 0.45f}, flat(Color::rgb(0xe9c46a)));
    box(scene, &k, "Worktop", {2.5f, -16.0f, 0.4f}, {19, 30, 0.1f}, flat(Color::rgb(0x9fb8ad)));
}

// Bought upgrades, shown by the level controller: a plant, a radio and a neon sign. In shop order.
std::vector<Weak<SceneObject>> buildUpgrades(Scene& scene, SceneObject& k) {
    SceneObject& u1 = node(scene, &k, "Upgrade-1", {-3.9f, 0.85f, 0.05f});
    part(u1, "Pot", MeshKind::Cylinder, flat(Color::rgb(0xbc6c25)), {0, 0, 0}, {0.4f, 0.35f, 0.4f});
    part(u1, "Leaves", MeshKind::Sphere, flat(Color::rgb(0x2d6a4f)), {0, 0.4f, 0}, {0.6f, 0.6f, 0.4f});
    SceneObject& u2 = node(scene, &k, "Upgrade-2", {9.1f, 0.8f, 0.05f});
    part(u2, "Radio", MeshKind::Box, flat(Color::rgb(0x264653)), {0, 0, 0}, {0.7f, 0.45f, 0.3f});
    part(u2, "Speaker", MeshKind::Sphere, flat(Color::rgb(0xe9c46a)), {-0.15f, 0, -0.16f}, {0.25f, 0.25f, 0.05f});
    SceneObject& u3 = node(scene, &k, "Upgrade-3", {-1.2f, 1.45f, 2.8f});
    part(u3, "Neon", MeshKind::Box, glowing(Color::rgb(0xff4d9d)), {0, 0, 0}, {1.4f, 0.5f, 0.05f});
    label(u3, "Neon-label", "OPEN", {0, 0, -0.05f}, 0.05f);
    return {&u1, &u2, &u3};
}

// What the level controller shows its state on; filled by the builders of the HUD, the end panel
// and the tutorial, in that order.
struct LevelDisplay {
    SceneObject* moneyText = nullptr;
    SceneObject* missionText = nullptr;
    SceneObject* timeText = nullptr;
    SceneObject* endGamePlane = nullptr;
    SceneObject* endGameStatus = nullptr;
    SceneObject* nextButton = nullptr;
    SceneObject* endGameTitle = nullptr;
    std::array<SceneObject*, 3> endGameLines{}; // money against the goal, time, coins won
    SceneObject* endGameButtons = nullptr;
    SceneObject* tutorialPanel = nullptr;
    SceneObject* hand = nullptr;
};

// Portrait places of the overlays, for ScreenFit: there the camera shows the whole counter's
// width, so the view is tall and the world small; the HUD goes to the band above the counter in
// two rows, the panels grow to nearly the view's width, the tutorial text goes below the counter.
using Fit = ScreenFit::Entry;
using FitAnchor = ScreenFit::Anchor;
constexpr float kPortraitHud = 2.4f;
constexpr float kPortraitPanel = 2.2f;

void buildHud(Scene& scene, SceneObject& k, LevelDisplay& shown, ScreenFit& fit) {
    // A bar along the top, above the customers' bubbles.
    SceneObject& hud = node(scene, &k, "Hud", {0, 0, -2});
    SceneObject& bar =
        box(scene, &hud, "HudBar", {2.5f, 4.62f, 0.1f}, {19, 0.8f, 0.05f}, flat(Color(0.15f, 0.1f, 0.08f, 0.85f), true));
    fit.entries.push_back(Fit{&bar, FitAnchor::Top, {0, -2.3f}, {0.9f, 5.75f, 1}});
    const Color caption = Color::rgb(0xffe8a3);
    // Each group is a caption and its value, placed together.
    struct Group {
        const char *name, *captionName, *captionText, *valueName, *valueText;
        float x, valueAt;
        Vec2 portraitAt;
    };
    auto group = [&](const Group& g) -> SceneObject& {
        SceneObject& root = node(scene, &hud, g.name, {g.x, 4.62f, 0});
        label(root, g.captionName, g.captionText, {0, 0, 0}, 0.035f, caption, TextAnchor::MiddleLeft);
        TextMesh& value = label(root, g.valueName, g.valueText, {g.valueAt, 0, 0}, 0.055f, Color::white(),
                                TextAnchor::MiddleLeft);
        fit.entries.push_back(Fit{&root, FitAnchor::Top, g.portraitAt, Vec3::one() * kPortraitHud});
        return value.object();
    };
    shown.moneyText = &group({"HudMoney", "MoneyLabel", "MONEY", "MoneyText", "$0", -5.4f, 1.1f, {-7.9f, -1.2f}});
    shown.missionText = &group({"HudGoal", "MissionLabel", "GOAL", "MissionText", "$0", -1.2f, 0.9f, {0.6f, -1.2f}});
    shown.timeText = &group({"HudTime", "TimeLabel", "TIME", "TimeText", "00 : 00", 4.6f, 0.9f, {-7.9f, -3.3f}});
}

void buildEndPanel(Scene& scene, SceneObject& k, LevelDisplay& shown, ScreenFit& fit) {
    SceneObject& plane = node(scene, &k, "EndGamePlane", {2.5f, 0, -4});
    SceneObject& back =
        box(scene, &plane, "EndGameBackdrop", {0, 0, 0.5f}, kBackdropSize, flat(Color(0, 0, 0, 0.55f), true));
    boxCollider(back, kBackdropSize); // swallows taps meant for the kitchen behind it
    box(scene, &plane, "EndGameCard", {0, 0.3f, 0.3f}, {7, 5.4f, 0.1f}, flat(Color::rgb(0xfff3d6), true));
    const Color ink = Color::rgb(0x3d2b1f);
    box(scene, &plane, "EndGameBand", {0, 2.45f, 0.2f}, {7, 0.9f, 0.1f}, flat(Color::rgb(0x8d5a3b), true));
    shown.endGameTitle = &label(plane, "EndGameTitle", "", {0, 2.45f, 0}, 0.08f, Color::rgb(0xffe8a3)).object();
    shown.endGameStatus = &box(scene, &plane, "EndGameStatus", {-2.0f, 0.55f, 0.1f}, {2.0f, 2.0f, 0.05f},
                               flat(Color::white(), true), MeshKind::Quad);
    const char* lines[] = {"EndGameMoney", "EndGameTime", "EndGameCoins"};
    for (int i = 0; i < 3; ++i) {
        TextMesh& line = label(plane, lines[i], "", {-0.7f, 1.2f - 0.65f * i, 0}, 0.05f, ink, TextAnchor::MiddleLeft);
        line.outline = Color::clear(); // dark ink on the light card needs none
        shown.endGameLines[static_cast<size_t>(i)] = &line.object();
    }
    // The shown buttons are spread evenly along this row by the level controller.
    SceneObject& row = node(scene, &plane, "EndGameButtons", {0, -1.6f, -0.1f});
    button(row, "End-Menu", "MENU", {-2.2f, 0, 0}, {1.8f, 0.7f}, Color::rgb(0x457b9d));
    button(row, "End-Restart", "AGAIN", {0, 0, 0}, {1.8f, 0.7f}, Color::rgb(0xe76f51));
    shown.nextButton = &button(row, "End-Next", "NEXT", {2.2f, 0, 0}, {1.8f, 0.7f}, Color::rgb(0x2a9d8f));
    shown.endGameButtons = &row;
    plane.setActive(false);
    shown.endGamePlane = &plane;
    fit.entries.push_back(Fit{&plane, FitAnchor::Middle, {0, 0.1f}, Vec3{kPortraitPanel, kPortraitPanel, 1}});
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

void buildTutorial(Scene& scene, SceneObject& k, LevelDisplay& shown, ScreenFit& fit) {
    SceneObject& panel = node(scene, &k, "TutorialPanel", {0, 0, -3});
    SceneObject& banner = box(scene, &panel, "TutorialBanner", {2.5f, -4.72f, 0.1f}, {12, 0.5f, 0.05f},
                              flat(Color(0.1f, 0.1f, 0.2f, 0.75f), true));
    fit.entries.push_back(Fit{&banner, FitAnchor::Bottom, {0, 1.7f}, {1.4f, 5.6f, 1}});
    const Color hint = Color::rgb(0xffe8a3);
    SceneObject& line = label(panel, "TutorialText", "Tap the ingredients in the order shown, then drag the plate to the customer!",
                              {2.5f, -4.72f, 0}, 0.035f, hint)
                            .object();
    fit.entries.push_back(Fit{&line, FitAnchor::Bottom, {}, Vec3::one(), ScreenFit::Shown::LandscapeOnly});
    // In a portrait window the same words in two lines, large enough to read.
    const char* halves[] = {"Tap the ingredients in the order shown,", "then drag the plate to the customer!"};
    for (int i = 0; i < 2; ++i) {
        SceneObject& half = label(panel, "TutorialText-" + std::to_string(i + 1), halves[i], {2.5f, -4.72f, 0},
                                  0.035f, hint)
                                .object();
        half.setActive(false);
        fit.entries.push_back(Fit{&half, FitAnchor::Bottom, {0, 2.25f - 1.1f * i}, Vec3::one() * 2.6f,
                                  ScreenFit::Shown::PortraitOnly});
    }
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
    shown.tutorialPanel = &panel;
    shown.hand = &hand;
}

void buildGameController(Scene& scene, SceneObject& k, bool insideWaiterLevel, std::vector<Weak<SceneObject>> upgrades,
                         const LevelDisplay& shown) {
    SceneObject& obj = node(scene, &k, "GameController", {0, 0, 0});
    obj.setTag("GameController");
    obj.addComponent<AudioSource>();
    auto& gc = obj.addComponent<MainGameController>();
    gc.insideWaiterLevel = insideWaiterLevel;
    gc.gentleStart = !insideWaiterLevel;
    gc.customers = kCustomerTemplates;
    gc.seatPositions = {{-2.2f, 0.8f, 0.2f}, {1.2f, 0.8f, 0.2f}, {4.6f, 0.8f, 0.2f}, {8.0f, 0.8f, 0.2f}};
    gc.additionalItems = std::move(upgrades);
    gc.endGamePlane = shown.endGamePlane;
    gc.endGameStatus = shown.endGameStatus;
    gc.endGameTextures = {endPicture(true), endPicture(false)};
    gc.nextButton = shown.nextButton;
    gc.endGameTitle = shown.endGameTitle;
    for (SceneObject* line : shown.endGameLines) gc.endGameLines.emplace_back(line);
    gc.endGameButtons = shown.endGameButtons;
    gc.moneyText = shown.moneyText;
    gc.missionText = shown.missionText;
    gc.timeText = shown.timeText;
    gc.timeEndSfx = builtinClip("tick");
    gc.winSfx = builtinClip("win");
    gc.loseSfx = builtinClip("lose");
    gc.tutorialpanel = shown.tutorialPanel;
    gc.hand = shown.hand;
}

void buildPauseMenu(Scene& scene, SceneObject& k, ScreenFit& fit) {
    SceneObject& pauseBtn =
        box(scene, &k, "PauseBtn", {10.2f, 4.55f, -3}, {0.7f, 0.7f, 0.2f}, flat(Color::rgb(0x264653), true));
    pauseBtn.addComponent<BoxCollider>();
    part(pauseBtn, "PauseBar-L", MeshKind::Box, flat(Color::white(), true), {-0.12f, 0, -0.12f}, {0.12f, 0.45f, 0.02f});
    part(pauseBtn, "PauseBar-R", MeshKind::Box, flat(Color::white(), true), {0.12f, 0, -0.12f}, {0.12f, 0.45f, 0.02f});
    fit.entries.push_back(Fit{&pauseBtn, FitAnchor::Top, {7.3f, -3.0f}, Vec3::one() * 1.8f});

    SceneObject& panel = node(scene, &k, "PausePanel", {2.5f, 0, -5});
    SceneObject& back =
        box(scene, &panel, "PauseBackdrop", {0, 0, 0.5f}, kBackdropSize, flat(Color(0, 0, 0, 0.6f), true));
    boxCollider(back, kBackdropSize);
    label(panel, "PauseTitle", "PAUSED", {0, 2.0f, 0}, 0.1f, Color::rgb(0xffe8a3));
    button(panel, "Btn-Resume", "RESUME", {0, 0.6f, -0.1f}, {3.0f, 0.8f}, Color::rgb(0x2a9d8f));
    button(panel, "Btn-Restart", "RESTART", {0, -0.5f, -0.1f}, {3.0f, 0.8f}, Color::rgb(0xe76f51));
    button(panel, "Btn-Menu", "MENU", {0, -1.6f, -0.1f}, {3.0f, 0.8f}, Color::rgb(0x457b9d));
    fit.entries.push_back(Fit{&panel, FitAnchor::Middle, {0, 0.1f}, Vec3{kPortraitPanel, kPortraitPanel, 1}});

    SceneObject& pm = node(scene, &k, "PauseManager", {0, 0, 0});
    pm.addComponent<PauseManager>().pausePlane = &panel;
}

void addTemplate(Scene& scene, const std::string& name, TemplateFactory factory) {
    [[maybe_unused]] bool added = scene.addTemplate(name, std::move(factory));
    assert(added);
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
    for (int id = 1; id <= static_cast<int>(kIngredientLooks.size()); ++id) buildDispenser(scene, k, id);
    buildServerPlate(scene, k);
    buildGrill(scene, k);
    buildTrashBin(scene, k);
    buildCoffeeMaker(scene, k);
    buildSideDispenser(scene, k, 1);
    buildSideDispenser(scene, k, 2);
    buildCandyJar(scene, k);
    auto upgrades = buildUpgrades(scene, k);

    // The overlays' layout for the window's shape; the pause menu adds its own entries.
    auto& fit = k.addComponent<ScreenFit>();
    fit.camera = &camera;
    LevelDisplay shown;
    buildHud(scene, k, shown, fit);
    buildEndPanel(scene, k, shown, fit);
    buildTutorial(scene, k, shown, fit);
    buildGameController(scene, k, insideWaiterLevel, std::move(upgrades), shown);
    scene.endBatch();
    return k;
}

void registerKitchenTemplates(Scene& scene) {
    registerStationTemplates(scene);
    for (const Product& p : kProducts) addTemplate(scene, p.name, [p](SceneObject& root) { buildProduct(root, p); });
    for (const Look& l : kLooks) addTemplate(scene, l.name, [l](SceneObject& root) { buildCustomer(root, l); });
    addTemplate(scene, kMoneyTextTemplate, [](SceneObject& root) {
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
    buildPauseMenu(scene, k, *k.getComponent<ScreenFit>());
    scene.endBatch();
}

} // namespace ct
