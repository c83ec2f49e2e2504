/*
 * Builds the four front-end screens around the kitchen: main menu, career map, upgrade shop and
 * coin packs. Each builder opens a batch, calls buildScreen for the camera, backdrop and title,
 * adds its buttons or cards, and last creates a controller object that is handed references to
 * what it drives. Levels, upgrades and packs are rows of the constant tables at the top; a builder
 * copies each row into a component on the matching button or card, so balancing the game means
 * editing the tables. The code here places objects and fills in fields, while reactions to taps
 * belong to the components. Smaller z is nearer to the camera, which is why texts and icons have
 * negative z offsets.
 */
#include "scenes/KitchenFrontendScenes.h"

#include "kitchen/HeartBeatAnimationEffect.h"
#include "kitchen_frontend/BackButton.h"
#include "kitchen_frontend/CareerLevelSetup.h"
#include "kitchen_frontend/CareerMapManager.h"
#include "kitchen_frontend/CoinpackProperties.h"
#include "kitchen_frontend/MenuController.h"
#include "kitchen_frontend/MoneyController.h"
#include "kitchen_frontend/ShopController.h"
#include "kitchen_frontend/ShopItemProperties.h"
#include "platform/audio/Audio.h"
#include "platform/core/Scene.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Render.h"
#include "scenes/SceneParts.h"

#include <array>
#include <cmath>
#include <vector>

namespace ct {

namespace {

using namespace parts;

// --- the career: one row per level, in order of play ---
// Product indices are the kitchen's products: 0 Hamburger, 1 Cheeseburger, 2 GardenBurger,
// 3 Deluxe, 4 DoubleBurger, 5 DoubleCheese, 6 LettuceBurger, 7 TomatoBurger, 8 VeggieStack.
// The first page teaches the burger and the cheese (candy from level 5) with time to learn; the
// second brings the doubles and the single vegetables, and its clock counts on the first two
// upgrades (+20, +30 a customer), which the first page's prizes buy; the third brings the big
// stacks on short clocks: from level 22 on even the built-in player runs out of time with no
// upgrade, the last two leave it half a minute with two, and with all three (the third is +50)
// it keeps a bit over a minute. A person needs the upgrades and quick hands there.
struct CareerLevel {
    // Copied to careerGoalBallance of the level's button; seconds goes to careerAvailableTime.
    int goal;
    int seconds;
    int prize;
    bool candy;
    // Indices into the product list above. Nothing here checks their range, so keep them within 0
    // to 8.
    std::vector<int> products;
};
// The size is tied to the map's three pages of eight buttons, which read entry id - 1 without a
// bounds check, and to the menu's "24 levels" text. Leaving out a row still compiles: the last
// entries would then be zeros with no products.
const std::array<CareerLevel, 24> kCareer{{
    {400, 150, 150, false, {0}},
    {600, 150, 120, false, {0}},
    {800, 160, 130, false, {0, 1}},
    {1000, 170, 140, false, {0, 1}},
    {1200, 180, 150, true, {0, 1}},
    {1400, 175, 160, true, {0, 1, 4}},
    {1600, 175, 170, true, {0, 1, 4}},
    {1800, 180, 180, true, {0, 1, 4, 6}},
    {2000, 150, 190, true, {0, 1, 4, 6}},
    {2200, 150, 200, true, {1, 4, 6, 7}},
    {2400, 155, 210, true, {1, 4, 6, 7}},
    {2600, 160, 220, false, {1, 2, 4, 6, 7}},
    {2900, 165, 230, true, {1, 2, 4, 6, 7}},
    {3200, 165, 240, true, {1, 2, 4, 6, 7, 8}},
    {3500, 170, 250, true, {2, 4, 6, 7, 8}},
    {3800, 175, 260, false, {2, 4, 6, 7, 8}},
    {4100, 150, 270, true, {1, 3, 4, 6, 7, 8}},
    {4400, 155, 280, true, {1, 3, 4, 6, 7, 8}},
    {4700, 165, 290, true, {2, 3, 4, 5, 6, 8}},
    {5000, 170, 300, true, {2, 3, 4, 5, 6, 8}},
    {5300, 180, 320, false, {2, 3, 4, 5, 7, 8}},
    {5600, 180, 340, true, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
    {5900, 200, 360, true, {3, 4, 5, 6, 7, 8}},
    {6200, 205, 400, true, {3, 4, 5, 6, 7, 8}},
}};

// The shop: the kitchen's three upgrades in its order ("Upgrade-1" to "-3").
struct Upgrade {
    const char* title;
    // Display text only. What a customer really pays is not taken from here, so a change of the
    // bonus in the kitchen has to be repeated in this string.
    const char* bonus;
    int price;
};
// The first two cost 750 together, and the prizes of career levels 1 to 8 add up to 1200. All
// three cost 2150, a sum the prize column passes at level 13 (1200 + 190 + 200 + 210 + 220 + 230 =
// 2250).
const std::array<Upgrade, 3> kUpgrades{{
    {"PLANT", "+$20 a customer", 150},
    {"RADIO", "+$30 a customer", 600},
    {"NEON SIGN", "+$50 a customer", 1400},
}};

struct Pack {
    int coins;
    float price;
};
// The order sets the look as well: the pack's position decides how many coins its card shows, so
// keep the packs sorted from small to big.
const std::array<Pack, 3> kPacks{{{250, 0.99f}, {600, 1.99f}, {1500, 3.99f}}};

const Color kInk = Color::rgb(0x3d2b1f);
const Color kCream = Color::rgb(0xfff3d6);
const Color kGold = Color::rgb(0xffd23f);

// A screen: camera, backdrop, title; returns the root every part goes under.
SceneObject& buildScreen(Scene& scene, const std::string& rootName, const std::string& title, Color backdrop) {
    // The root sits at the origin, so the positions given to its direct children are also world
    // positions.
    SceneObject& root = node(scene, nullptr, rootName, {0, 0, 0});
    SceneObject& cam = node(scene, &root, "Camera", {0, 0, -10});
    cam.setTag("MainCamera");
    auto& camera = cam.addComponent<Camera>();
    camera.orthographic = true;
    camera.orthographicSize = 5.1f;
    // Leaves a small margin around the widest contents: the career arrows end at x = 7.6 + 0.5 =
    // 8.1 and the balance plate at 6.2 + 1.9 = 8.1. Anything placed further out needs a larger
    // value here.
    camera.orthographicMinHalfWidth = 8.4f;
    camera.nearClipPlane = 0.1f;
    camera.farClipPlane = 40;
    camera.backgroundColor = backdrop;
    SceneObject& wall = box(scene, &root, "Backdrop", {0, 0, 2}, {40, 12, 0.1f}, flat(Color::white(), true));
    // The second stripe colour is the backdrop darkened by a tenth. The texture name includes the
    // root name because every screen has its own colours; keep root names distinct.
    wall.getComponent<MeshRenderer>()->material.mainTexture =
        stripes(backdrop, Color(backdrop.r * 0.9f, backdrop.g * 0.9f, backdrop.b * 0.9f, 1), 14, rootName + "-stripes");
    box(scene, &root, "TitleBar", {0, 4.4f, 1}, {40, 1.3f, 0.1f}, flat(kInk, true));
    label(root, "Title", title, {0, 4.4f, 0}, 0.1f, kGold);
    return root;
}

SceneObject& buildBackButton(SceneObject& root) {
    // Stands at the left end of the title bar, in front of it (z = -0.2 against 1), and mirrors
    // the balance plate on the right.
    return button(root, "BackButton", "< BACK", {-6.9f, 4.4f, -0.2f}, {2.2f, 0.9f}, Color::rgb(0xe76f51));
}

// Plate, coin and text step towards the camera (z = 0.5, 0.3, 0), all in front of the title bar at
// z = 1. The text is returned because the screen's controller needs its object as playerMoney.
TextMesh& buildBalance(SceneObject& root) {
    box(root.scene(), &root, "BalancePlate", {6.2f, 4.4f, 0.5f}, {3.8f, 0.9f, 0.1f}, flat(Color::rgb(0x6b4a2f), true));
    part(root, "BalanceCoin", MeshKind::Disc, flat(kGold, true), {4.65f, 4.4f, 0.3f}, {0.6f, 0.6f, 0.6f}, {-90, 0, 0});
    return label(root, "PlayerMoneyText", "Coins: 0", {6.45f, 4.4f, 0}, 0.055f, Color::white());
}

AudioSource& sound(SceneObject& o) { return o.addComponent<AudioSource>(); }

// --- "Menu-tavo" ---

SceneObject& menuButton(SceneObject& root, const std::string& name, const std::string& text, const std::string& hint,
                        Vec3 at, Color color) {
    // At 5.6 by 2.6, the menu's two columns at x = -3.2 and 3.2 leave a gap of 0.8, and its rows
    // at y = 1.3 and -2.0 a gap of 0.7. A larger size needs new positions too.
    SceneObject& b = button(root, name, text, at, {5.6f, 2.6f}, color);
    label(b, name + "-hint", hint, {0, -0.75f, -0.15f}, 0.032f, kCream);
    return b;
}

} // namespace

void buildMenuTavoScene(Scene& scene) {
    // The batch holds back the components' created hooks until endBatch. The fields below are set
    // after addComponent, so without the batch a hook could run before its references are filled
    // in.
    scene.beginBatch();
    SceneObject& root = buildScreen(scene, "Menu", "KITCHEN", Color::rgb(0xf4a261));
    TextMesh& money = buildBalance(root);
    menuButton(root, "Button-01", "FREE PLAY", "serve as long as you like", {-3.2f, 1.3f, 0}, Color::rgb(0x2a9d8f));
    menuButton(root, "Button-02", "CAREER", "24 levels, earn stars", {3.2f, 1.3f, 0}, Color::rgb(0xe76f51));
    menuButton(root, "Button-03", "SHOP", "upgrades that pay more", {-3.2f, -2.0f, 0}, Color::rgb(0x457b9d));
    menuButton(root, "Button-04", "COINS", "coin packs", {3.2f, -2.0f, 0}, Color::rgb(0x8d5a97));
    buildBackButton(root);

    SceneObject& ctl = node(scene, &root, "MenuController", {0, 0, 0});
    sound(ctl);
    auto& menu = ctl.addComponent<MenuController>();
    menu.tapSfx = builtinClip("click");
    menu.playerMoney = &money.object();
    // Shares the controller's object. backTo names the scene to return to, so it must match that
    // scene's registered name exactly.
    auto& backCtl = ctl.addComponent<BackButton>();
    backCtl.backTo = "Game_menu";
    backCtl.menuClickSfx = builtinClip("click");
    scene.endBatch();
}

namespace {

// --- "LevelSelection-tavo" ---

// Star displays: three star slots on a dark strip, the first k gold. The square texture is
// shown on a quad three times as wide as tall, so each slot is a third of the width and the whole
// height.
Material starMaterial(int k) {
    // Both the width and the height in pixels, so a slot is 32 pixels wide and 96 high; the 3:1
    // quad stretches it back to a square.
    constexpr int kW = 96;
    TexturePtr tex = paint(kW, "Stars-" + std::to_string(k), [k](int x, int y) {
        const float cell = kW / 3.0f;
        // Columns 0 to 31 give slot 0, 32 to 63 slot 1 and 64 to 95 slot 2. Then u and v run from
        // -1 to 1 across the slot, measured at pixel centres.
        int slot = static_cast<int>(x / cell);
        float u = (x - slot * cell + 0.5f) / cell * 2 - 1;
        float v = (y + 0.5f) / kW * 2 - 1;
        // Polar coordinates around the slot's centre, with the angle turned by a quarter so that a
        // = 0, where a star's tip lies, points along growing y.
        float r = std::sqrt(u * u + v * v), a = std::atan2(v, u) - kPi / 2;
        // Folds the angle into five equal sectors: f is 1 on a tip and 0 halfway between two tips.
        // a * 5 / (2 * kPi) can fall to about -3.75, and fmod keeps the sign of a negative value,
        // so 100 is added to stay positive; being whole, it doesn't move the tips.
        float f = std::fabs(std::fmod(a * 5 / (2 * kPi) + 100.0f, 1.0f) - 0.5f) * 2;
        // The outline's radius is 0.9 at a tip (f = 1) and 0.4 in a notch (f = 0); squaring f
        // makes the arms slender. Pixels outside get the strip's dark colour.
        if (r >= 0.4f + 0.5f * f * f) return Color::rgb(0x5a3d2b);
        // With k = 2, slots 0 and 1 are gold and slot 2 stays dull.
        return slot < k ? kGold : Color::rgb(0x8c7b6b);
    });
    Material m = flat("Stars-" + std::to_string(k), Color::white(), true);
    m.mainTexture = tex;
    return m;
}

void buildLevelButton(SceneObject& page, int id, const CareerLevel& level, Vec3 at,
                      const std::array<Material, 4>& stars) {
    // The id is 1-based and goes into the object name, the visible number and levelID, so the
    // three agree.
    const std::string name = "CareerLevel-" + std::to_string(id);
    SceneObject& b =
        part(page, name, MeshKind::Box, tintable(name + "-look", Color::rgb(0xe9c46a)), at, {2.3f, 2.0f, 0.2f});
    b.getComponent<MeshRenderer>()->material.unlit = true;
    b.setTag("levelSelectionItem");
    b.addComponent<BoxCollider>();
    TextMesh& text = label(b, name + "-label", std::to_string(id), {0, 0.35f, -0.15f}, 0.085f, Color::white());
    // The size must stay three times as wide as high, or the stars come out squashed. The button's
    // front face is at z = -0.1, so -0.12 puts the strip just before it. It starts with no gold
    // stars.
    SceneObject& starDisplay = part(b, name + "-stars", MeshKind::Quad, stars[0], {0, -0.5f, -0.12f}, {1.8f, 0.6f, 1});
    auto& setup = b.addComponent<CareerLevelSetup>();
    setup.label = &text.object();
    setup.levelID = id;
    setup.levelPrize = level.prize;
    setup.careerGoalBallance = level.goal;
    setup.careerAvailableTime = level.seconds;
    setup.canUseCandy = level.candy;
    setup.availableProducts = level.products;
    setup.levelStarsGo = &starDisplay;
    // All four looks go along, indexed by the number of gold stars, so the display can be switched
    // without painting again.
    setup.starMats = stars;
    auto& pulse = b.addComponent<HeartBeatAnimationEffect>();
    // The beat is added switched off, and because this happens inside the batch it is already off
    // when the created hooks run.
    pulse.setEnabled(false);
}

} // namespace

void buildLevelSelectionTavoScene(Scene& scene) {
    scene.beginBatch();
    SceneObject& root = buildScreen(scene, "LevelSelection", "CAREER", Color::rgb(0x8ab17d));
    buildBackButton(root);
    // Painted once and passed to all 24 buttons, so the screen needs four star textures and not
    // four for each button.
    const std::array<Material, 4> stars{starMaterial(0), starMaterial(1), starMaterial(2), starMaterial(3)};

    // Pages 20 units apart along x, page 1 at rest at x = 0; the arrows stay put.
    SceneObject& strip = node(scene, &root, "MasterHolder", {0, 0, 0});
    // Wide enough to keep the neighbouring page out of sight: its nearest button edge is at 20 -
    // 4.65 - 1.15 = 14.2, well beyond the camera's minimum half width of 8.4.
    constexpr float kPageStep = 20;
    for (int p = 0; p < 3; ++p) {
        SceneObject& page = node(scene, &strip, "Page-" + std::to_string(p + 1), {kPageStep * p, 0, 0});
        for (int i = 0; i < 8; ++i) {
            // For p = 1 and i = 5 the id is 14, which reads row 13 (goal 3200). Its button stands
            // in the second column of the lower row, at x = -4.65 + 3.1 = -1.55 and y = -1.45.
            const int id = p * 8 + i + 1;
            Vec3 at{-4.65f + 3.1f * static_cast<float>(i % 4), i < 4 ? 1.55f : -1.45f, 0};
            buildLevelButton(page, id, kCareer[static_cast<size_t>(id - 1)], at, stars);
        }
    }
    // The arrows hang under the root and not under the strip, so they don't move with the pages.
    // The CareerMapManager gets no reference to them here; check how taps are matched before
    // renaming them.
    button(root, "Prev", "<", {-7.6f, 0.05f, -0.2f}, {1.0f, 1.6f}, Color::rgb(0x264653));
    button(root, "Next", ">", {7.6f, 0.05f, -0.2f}, {1.0f, 1.6f}, Color::rgb(0x264653));
    label(root, "Hint", "Win with time to spare for more stars", {0, -3.9f, 0}, 0.04f, kCream);

    SceneObject& ctl = node(scene, &root, "CareerMapManager", {0, 0, 0});
    sound(ctl);
    auto& map = ctl.addComponent<CareerMapManager>();
    map.masterHolder = &strip;
    // Must equal the spacing of the pages, hence the shared constant; with another value a page
    // would come to rest off centre. The count below must likewise match the page loop.
    map.transitionAmount = kPageStep;
    map.totalButtonHolders = 3;
    map.menuTap = builtinClip("click");
    scene.endBatch();
}

namespace {

// --- "Shop-tavo" ---

// The upgrade as the kitchen shows it once bought (kitchen/ scene: plant, radio, neon sign).
void upgradeIcon(SceneObject& item, int index) {
    // The index is 1-based like itemIndex. Any value other than 1 or 2 draws the neon sign, so a
    // fourth upgrade needs a branch of its own.
    if (index == 1) {
        // A cylinder is two units tall: the pot is a low, wide tub under a round crown.
        part(item, "Leaves", MeshKind::Sphere, flat(Color::rgb(0x2d6a4f), true), {0, 0.75f, -0.3f}, {1.4f, 1.1f, 0.2f});
        part(item, "Pot", MeshKind::Cylinder, flat(Color::rgb(0xbc6c25), true), {0, -0.05f, -0.35f}, {0.9f, 0.3f, 0.3f});
    } else if (index == 2) {
        part(item, "Radio", MeshKind::Box, flat(Color::rgb(0x264653), true), {0, 0.35f, -0.3f}, {1.6f, 1.0f, 0.2f});
        // The radio's front face is at z = -0.3 - 0.1 = -0.4, so speaker and dial at -0.45 stand
        // clear of it; nearer to -0.3 they would vanish inside the box.
        part(item, "Speaker", MeshKind::Sphere, flat(kGold, true), {-0.35f, 0.35f, -0.45f}, {0.6f, 0.6f, 0.05f});
        part(item, "Dial", MeshKind::Box, flat(kCream, true), {0.4f, 0.45f, -0.45f}, {0.45f, 0.25f, 0.05f});
    } else {
        part(item, "Neon", MeshKind::Box, glowing(Color::rgb(0xff4d9d)), {0, 0.4f, -0.3f}, {1.9f, 0.8f, 0.1f});
        label(item, "Neon-label", "OPEN", {0, 0.4f, -0.4f}, 0.06f);
    }
}

} // namespace

void buildShopTavoScene(Scene& scene) {
    scene.beginBatch();
    SceneObject& root = buildScreen(scene, "Shop", "UPGRADES", Color::rgb(0x90b8c8));
    TextMesh& money = buildBalance(root);
    buildBackButton(root);
    // Filled in the order of itemIndex: entry 0 is item 1.
    std::vector<Weak<SceneObject>> items;
    for (int i = 1; i <= 3; ++i) {
        // i counts from 1 because item names and itemIndex do; the table counts from 0.
        const Upgrade& u = kUpgrades[static_cast<size_t>(i - 1)];
        const std::string name = "shopItem-" + std::to_string(i);
        SceneObject& item =
            part(root, name, MeshKind::Box, flat(kCream, true), {-5.2f + 5.2f * (i - 1), 0.3f, 0}, {4.4f, 5.4f, 0.2f});
        item.addComponent<BoxCollider>();
        upgradeIcon(item, i);
        label(item, name + "-title", u.title, {0, 1.95f, -0.15f}, 0.07f, kInk);
        label(item, name + "-bonus", u.bonus, {0, -1.05f, -0.15f}, 0.042f, kInk);
        part(item, name + "-tag", MeshKind::Box, flat(kGold, true), {0, -1.95f, -0.12f}, {2.4f, 0.8f, 0.05f});
        // Created empty: the amount goes to the component as itemPrice, along with this text's
        // object as priceTag.
        TextMesh& price = label(item, name + "-price", "", {0, -1.95f, -0.2f}, 0.065f, kInk);
        auto& props = item.addComponent<ShopItemProperties>();
        props.itemIndex = i;
        props.itemPrice = u.price;
        props.priceTag = &price.object();
        items.push_back(&item);
    }
    label(root, "Hint", "Bought upgrades turn green and stand in your kitchen", {0, -3.9f, 0}, 0.04f, kInk);

    SceneObject& ctl = node(scene, &root, "ShopController", {0, 0, 0});
    sound(ctl);
    auto& shop = ctl.addComponent<ShopController>();
    shop.coinsCheckout = builtinClip("coins");
    shop.tapSfx = builtinClip("click");
    shop.playerMoney = &money.object();
    // Moves the list into the controller; items must not be used after this.
    shop.totalItemsForSale = std::move(items);
    scene.endBatch();
}

void buildBuyCoinPackTavoScene(Scene& scene) {
    scene.beginBatch();
    SceneObject& root = buildScreen(scene, "CoinPacks", "COIN PACKS", Color::rgb(0xc9a7d8));
    TextMesh& money = buildBalance(root);
    buildBackButton(root);
    // The cards stand at x = -5.2, 0 and 5.2 with gaps of 0.8. Their stacks have 2 + 2 * i coins,
    // so 4, 6 and 8; the top coin of the largest is centred at y = -0.2 + 0.22 * 7 = 1.34. A
    // fourth pack's stack would reach 1.78 and run into the label at 1.95.
    for (int i = 1; i <= 3; ++i) {
        const Pack& p = kPacks[static_cast<size_t>(i - 1)];
        const std::string name = "coinPack-" + std::to_string(i);
        SceneObject& pack =
            part(root, name, MeshKind::Box, flat(kCream, true), {-5.2f + 5.2f * (i - 1), 0.3f, 0}, {4.4f, 5.4f, 0.2f});
        pack.addComponent<BoxCollider>();
        // A stack of coins, taller for the bigger packs.
        for (int c = 0; c < 2 + 2 * i; ++c)
            part(pack, name + "-coin", MeshKind::Cylinder, flat(c % 2 ? kGold : Color::rgb(0xf0b429), true),
                 {0.0f + 0.06f * static_cast<float>(c % 3 - 1), -0.2f + 0.22f * static_cast<float>(c), -0.3f},
                 {1.4f, 0.2f, 0.2f});
        // Both texts start empty; the component receives their objects together with the numbers
        // they belong to.
        TextMesh& coins = label(pack, name + "-coins", "", {0, 1.95f, -0.15f}, 0.065f, kInk);
        part(pack, name + "-tag", MeshKind::Box, flat(Color::rgb(0x2a9d8f), true), {0, -1.95f, -0.12f},
             {3.4f, 0.8f, 0.05f});
        TextMesh& price = label(pack, name + "-price", "", {0, -1.95f, -0.2f}, 0.05f, Color::white());
        auto& props = pack.addComponent<CoinpackProperties>();
        props.itemIndex = i;
        props.itemPrice = p.price;
        props.itemValue = p.coins;
        props.nameGo = &coins.object();
        props.priceGo = &price.object();
    }
    label(root, "Hint", "Tap a pack: its coins are added at once", {0, -3.9f, 0}, 0.04f, kInk);

    SceneObject& ctl = node(scene, &root, "MoneyController", {0, 0, 0});
    sound(ctl);
    // Named money2 because money is already the balance text in this function.
    auto& money2 = ctl.addComponent<MoneyController>();
    money2.coinsCheckout = builtinClip("coins");
    money2.tapSfx = builtinClip("click");
    money2.playerMoney = &money.object();
    scene.endBatch();
}

} // namespace ct
