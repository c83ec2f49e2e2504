/*
 * Builds the waiter level in code: the dining room under scene1, the kitchen under scene2, which
 * starts inactive, and the UI. One function makes each part, and a local Level struct carries
 * pointers from one to the next, so the call order matters: the waiter comes before the arrow and
 * the camera, and the dining canvas before the level UI. The parts are tied together by filling
 * fields of Game_MainManager and playerController, whose methods the buttons call.
 */
#include "scenes/GameDemoScene.h"

#include "platform/anim/Animation.h"
#include "platform/core/Scene.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Render.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Ui.h"
#include "scenes/KitchenBuilder.h"
#include "scenes/SceneParts.h"
#include "shell/GameKeys.h"
#include "waiter/Arrow.h"
#include "waiter/CharacterCamera.h"
#include "waiter/Game_MainManager.h"
#include "waiter/ThirdPersonCharacter.h"
#include "waiter/WaiterLevels.h"
#include "waiter/ingredient.h"
#include "waiter/playerController.h"
#include "waiter/pointcollide.h"

#include <fmt/format.h>

#include <array>
#include <memory>
#include <string>

namespace ct {

namespace {

using namespace parts;

constexpr int kWallLayer = 8; // what the follow camera cannot see through
constexpr float kWallHeight = 2.6f;

// Each table's cloth colour, so tables read apart at a glance (with their numbers).
const std::array<Color, 10> kCloths{
    Color::rgb(0xe63946), Color::rgb(0xf4a261), Color::rgb(0xe9c46a), Color::rgb(0x8ac926), Color::rgb(0x2a9d8f),
    Color::rgb(0x1982c4), Color::rgb(0x6a4c93), Color::rgb(0xff70a6), Color::rgb(0x8d6e63), Color::rgb(0x90a4ae)};

// Two rows of five, for k from 0 to 9: x runs from -7.2 to 7.2 in steps of 3.6, and the rows stand
// at z -2 and 2.5. Table 7 is in column 2 of the second row, so it stands at (0, 0, 2.5).
Vec3 tablePosition(int k) {
    int col = k % 5;
    float x = -7.2f + 3.6f * static_cast<float>(col);
    return {x, 0, k < 5 ? -2.0f : 2.5f};
}

// What the level's parts hand to each other while it is built.
struct Level {
    // The manager, dining and room pointers are filled by buildGameDemoScene, the others by the
    // builder of the part they point to. The builders dereference them without a test, so a
    // pointer must be set before the first builder that reads it.
    Game_MainManager* manager = nullptr;
    playerController* dining = nullptr;
    SceneObject* room = nullptr;   // scene1
    SceneObject* canvas = nullptr; // the dining room's own UI
    SceneObject* waiter = nullptr;
    SceneObject* anchor = nullptr; // where the arrow rides
    Arrow* arrow = nullptr;
};

// i must be 0 to 4, as it indexes the table unchecked. The position is the message's index in the
// manager's texts, so reordering the lines changes which message each index shows.
std::string boardMessage(int i) {
    static const std::array<const char*, 5> kTexts{"Take the orders: walk to the glowing ring at each table.",
                                                   "All orders taken! Head through the kitchen door to cook them.",
                                                   "The food is ready: pick up the tray at the kitchen hatch.",
                                                   "Every table is served. Put the tray back on the rack.",
                                                   "Tray put back. Walk to the counter to finish your shift."};
    return kTexts[static_cast<size_t>(i)];
}

// --- the room ---

SceneObject& solid(Scene& scene, SceneObject& parent, const std::string& name, Vec3 pos, Vec3 size, Color c,
                   MeshKind mesh = MeshKind::Box) {
    SceneObject& o = box(scene, &parent, name, pos, size, flat(c), mesh);
    // The collider follows the drawn shape for boxes and cylinders; another mesh kind would get a
    // box collider.
    o.addComponent<MeshCollider>().shape = mesh == MeshKind::Cylinder ? MeshShape::Cylinder : MeshShape::Box;
    return o;
}

void buildRoom(Scene& scene, SceneObject& room) {
    // The box is 0.1 thick and centred at -0.05, which puts its top at y 0, the height that zones,
    // tables and the waiter are placed from.
    SceneObject& floor = box(scene, &room, "Floor", {0, -0.05f, 0}, {20, 0.1f, 16}, flat(Color::rgb(0xd9c7a7)));
    floor.addComponent<MeshCollider>();
    floor.addComponent<NavFloor>();
    // Floor tiles: stripes drawn a hair above the floor.
    for (int i = -4; i <= 4; ++i)
        part(floor, fmt::format("Tile-{}", i + 4), MeshKind::Box, flat(Color::rgb(0xcbb894)), {i * 2.2f, 0.051f, 0},
             {1.1f, 0.002f, 16});

    SceneObject& walls = node(scene, &room, "Walls", {0, 0, 0});
    // One component for the whole group: the four sides and the kitchen door are children of this
    // node.
    walls.addComponent<NavObstacle>();
    const Color wall = Color::rgb(0xf1e3c8);
    auto wallBox = [&](const std::string& name, Vec3 pos, Vec3 size) {
        SceneObject& w = solid(scene, walls, name, pos, size, wall);
        // Of the room's parts, the walls and the camera stops get this layer. The door, furniture
        // and tables do not, so they stay outside the follow camera's line-of-sight mask.
        w.layer = kWallLayer;
    };
    // The walls are 0.4 thick and centred 0.2 outside the floor, so their inner faces lie on its
    // edges at x ±10 and z ±8. The south wall is 20.8 long to reach the outer faces of the side
    // walls and close the corners.
    wallBox("Wall-South", {0, kWallHeight / 2, -8.2f}, {20.8f, kWallHeight, 0.4f});
    wallBox("Wall-West", {-10.2f, kWallHeight / 2, 0}, {0.4f, kWallHeight, 16.8f});
    wallBox("Wall-East", {10.2f, kWallHeight / 2, 0}, {0.4f, kWallHeight, 16.8f});
    // The north wall with the kitchen door in it at x = -7.5.
    wallBox("Wall-North-L", {-9.35f, kWallHeight / 2, 8.2f}, {1.3f, kWallHeight, 0.4f});
    wallBox("Wall-North-R", {1.6f, kWallHeight / 2, 8.2f}, {17.2f, kWallHeight, 0.4f});
    // Above the walls, colliders only: the follow camera's view is blocked there too, so it pulls
    // in front of a wall instead of rising over it and looking at the wall's back.
    auto cameraStop = [&](const std::string& name, Vec3 pos, Vec3 size) {
        SceneObject& stop = node(scene, &room, name, pos);
        stop.layer = kWallLayer;
        stop.addComponent<BoxCollider>().size = size;
    };
    constexpr float kStopHeight = 6.0f;
    // The stops begin exactly where the walls end: 2.6 + 6 / 2 gives a centre at 5.6, so they span
    // heights 2.6 to 8.6 with no gap that the view could slip through.
    const float stopY = kWallHeight + kStopHeight / 2;
    cameraStop("CameraStop-South", {0, stopY, -8.2f}, {20.8f, kStopHeight, 0.4f});
    cameraStop("CameraStop-West", {-10.2f, stopY, 0}, {0.4f, kStopHeight, 16.8f});
    cameraStop("CameraStop-East", {10.2f, stopY, 0}, {0.4f, kStopHeight, 16.8f});
    // One piece over the full width, since the door is lower than the wall and needs no opening up
    // here.
    cameraStop("CameraStop-North", {0, stopY, 8.2f}, {20.8f, kStopHeight, 0.4f});
    solid(scene, walls, "KitchenDoor", {-7.5f, 1.1f, 8.25f}, {2.2f, 2.2f, 0.2f}, Color::rgb(0x8d5a3b));
    // The door's window and sign hang on a node of their own: under the scaled door box they
    // would be stretched with it.
    SceneObject& doorFace = node(scene, &walls, "KitchenDoorFace", {-7.5f, 1.1f, 8.25f});
    // Turned by -90 degrees about x so the flat disc stands upright. The door's face towards the
    // room is at z 8.25 - 0.1 = 8.15, and the offset of -0.12 puts the window at 8.13, just in
    // front of it.
    part(doorFace, "DoorWindow", MeshKind::Disc, flat(Color::rgb(0xbfe3f2), true), {0, 0.45f, -0.12f}, {0.6f, 1, 0.6f},
         {-90, 0, 0});
    label(doorFace, "DoorSign", "KITCHEN", {0, 1.4f, -0.12f}, 0.06f, Color::rgb(0xffe8a3));

    // The kitchen hatch (the tray waits there), the tray rack and the counter along the north wall.
    SceneObject& furniture = node(scene, &room, "Furniture", {0, 0, 0});
    // As with the walls, one component serves the hatch, rack, counter and plants below this node.
    furniture.addComponent<NavObstacle>();
    solid(scene, furniture, "Hatch", {-4.2f, 0.5f, 7.55f}, {2.4f, 1.0f, 0.9f}, Color::rgb(0xb0bec5));
    solid(scene, furniture, "TrayRack", {-1.0f, 0.45f, 7.6f}, {1.6f, 0.9f, 0.8f}, Color::rgb(0x795548));
    SceneObject& counter =
        solid(scene, furniture, "Counter", {6.5f, 0.55f, 7.4f}, {5.0f, 1.1f, 1.2f}, Color::rgb(0x5d4037));
    part(counter, "CounterTop", MeshKind::Box, flat(Color::rgb(0xd7ccc8)), {0, 0.58f, 0}, {5.1f, 0.06f, 1.3f});
    part(counter, "Register", MeshKind::Box, flat(Color::rgb(0x37474f)), {1.4f, 0.8f, 0}, {0.6f, 0.4f, 0.5f});
    // Plants in the corners, for the eye and as obstacles.
    for (int i = 0; i < 2; ++i) {
        float x = i == 0 ? -9.3f : 9.3f;
        SceneObject& pot = solid(scene, furniture, fmt::format("Plant-{}", i), {x, 0.35f, -7.3f}, {0.8f, 0.35f, 0.8f},
                                 Color::rgb(0x8d6e63), MeshKind::Cylinder);
        part(pot, "Leaves", MeshKind::Sphere, flat(Color::rgb(0x43a047)), {0, 0.9f, 0}, {1.1f, 1.2f, 1.1f});
    }

    SceneObject& light = node(scene, &room, "DiningLight", {0, 6, 0});
    light.transform().setEulerAngles({55, 30, 0});
    auto& l = light.addComponent<Light>();
    l.intensity = 0.55f;
    l.skyAmbient = Color::rgb(0xb8bccb);
}

// A table with its cloth, chairs, numbers on both sides and the food served on it (hidden).
SceneObject& buildTable(Scene& scene, SceneObject& room, int k) {
    // The node stands on the floor at the table's place and the parts are laid out around it, so
    // moving a table only means changing tablePosition. The zones and the served food use the same
    // function and move along.
    Vec3 at = tablePosition(k);
    SceneObject& t = node(scene, &room, fmt::format("Table-{}", k), at);
    t.addComponent<NavObstacle>();
    solid(scene, t, "Top", {0, 0.75f, 0}, {1.4f, 0.08f, 1.4f}, kCloths[static_cast<size_t>(k)], MeshKind::Cylinder);
    solid(scene, t, "Leg", {0, 0.37f, 0}, {0.2f, 0.37f, 0.2f}, Color::rgb(0x4e342e), MeshKind::Cylinder);
    for (int side = 0; side < 2; ++side) {
        float x = side == 0 ? -1.0f : 1.0f;
        SceneObject& chair =
            solid(scene, t, fmt::format("Chair-{}", side), {x, 0.25f, 0}, {0.5f, 0.5f, 0.5f}, Color::rgb(0x6d4c41));
        // The factor carries the sign of x, so each back sits on the side of the chair away from
        // the table: -0.22 for the chair at -1 and 0.22 for the one at 1.
        part(chair, "Back", MeshKind::Box, flat(Color::rgb(0x6d4c41)), {x * 0.22f, 0.5f, 0}, {0.08f, 0.6f, 0.5f});
    }
    SceneObject& sign = node(scene, &t, "Number", {0, 1.55f, 0});
    label(sign, "Number-S", std::to_string(k), {0, 0, -0.02f}, 0.12f, Color::white());
    SceneObject& back = node(scene, &sign, "Number-Back", {0, 0, 0.02f});
    // Half a turn, so the number also reads properly from the north side. The two labels sit 0.02
    // to either side of the sign's centre, which keeps them out of one another's plane.
    back.transform().setEulerAngles({0, 180, 0});
    label(back, "Number-N", std::to_string(k), {0, 0, 0}, 0.12f, Color::white());
    part(t, "Pole", MeshKind::Cylinder, flat(Color::rgb(0x9e9e9e)), {0, 1.15f, 0}, {0.04f, 0.2f, 0.04f});
    return t;
}

SceneObject& buildServedFood(Scene& scene, SceneObject& room, int k) {
    // The food hangs on the room and not on the table node, so the table's position is added here.
    // The 0.8 lifts it to just above the table top, which is centred at 0.75.
    Vec3 at = tablePosition(k) + Vec3{0, 0.8f, 0};
    SceneObject& food = node(scene, &room, fmt::format("TrayDrop-{}", k), at);
    part(food, "Plate", MeshKind::Disc, flat(Color::white()), {0, 0.01f, 0}, {0.6f, 1, 0.6f});
    part(food, "Bun", MeshKind::Sphere, flat(Color::rgb(0xd9a441)), {0, 0.12f, 0}, {0.34f, 0.2f, 0.34f});
    part(food, "Patty", MeshKind::Cylinder, flat(Color::rgb(0x6d3b1f)), {0, 0.06f, 0}, {0.36f, 0.03f, 0.36f});
    part(food, "Cup", MeshKind::Cylinder, flat(Color::rgb(0xc62828)), {0.35f, 0.12f, 0.1f}, {0.14f, 0.12f, 0.14f});
    // Hidden until the table is served; the caller keeps the pointer in TrayDrop under the table's
    // number.
    food.setActive(false);
    return food;
}

// A zone: trigger volume, tag, pointcollide, and a ring on the floor that shows where to go.
SceneObject& buildZone(Scene& scene, SceneObject& room, Level& lvl, const std::string& name, const std::string& tag,
                       Vec3 at, Color ring) {
    SceneObject& z = node(scene, &room, name, at);
    z.setTag(tag);
    auto& trigger = z.addComponent<BoxCollider>();
    trigger.isTrigger = true;
    // The volume covers 1.3 by 1.1 on the floor and is 2 high. Its centre is raised by half the
    // height, so it stands on the floor and does not sink halfway below it.
    trigger.size = {1.3f, 2.0f, 1.1f};
    trigger.center = {0, 1.0f, 0};
    auto& zone = z.addComponent<pointcollide>();
    // Copied at this moment, so lvl.dining and lvl.manager must be set before the first zone is
    // built; filling them later would not reach the zones already made.
    zone.dining = lvl.dining;
    zone.manager = lvl.manager;
    part(z, "Ring", MeshKind::Disc, flat(ring, true), {0, 0.02f, 0}, {1.5f, 1, 1.5f});
    // Painted in the floor's colour and 0.005 above the outer disc, it covers the middle so that
    // only a band between widths 1.1 and 1.5 shows as a ring. If the floor colour changes, this
    // one has to follow.
    part(z, "RingInner", MeshKind::Disc, flat(Color::rgb(0xd9c7a7)), {0, 0.025f, 0}, {1.1f, 1, 1.1f});
    part(z, "Glow", MeshKind::Cylinder, flat(Color(ring.r, ring.g, ring.b, 0.25f), true), {0, 0.5f, 0},
         {1.3f, 0.5f, 1.3f});
    // A slow pulse of the glow column so a shown zone catches the eye.
    auto pulse = std::make_shared<AnimationClip>();
    pulse->name = "pulse";
    pulse->length = 1.2f;
    pulse->loop = true;
    // The curve finds its target by the name "Glow", so it must match the part made above. The
    // first and last keys are both 0.4, so the loop restarts without a jump, with the peak of 0.7
    // halfway.
    pulse->curves.push_back({"Glow", AnimProperty::LocalScaleY, {{0, 0.4f}, {0.6f, 0.7f}, {1.2f, 0.4f}}});
    auto& anim = z.addComponent<Animation>();
    anim.addClip(pulse);
    anim.playAutomatically = "pulse";
    // Zones start hidden, ring and trigger together; the pointers stored in the dining controller
    // are the way to show them.
    z.setActive(false);
    return z;
}

// --- the waiter ---

AnimationClipPtr clip(const std::string& name, float length, bool loop, std::vector<AnimCurve> curves) {
    auto c = std::make_shared<AnimationClip>();
    c->name = name;
    c->length = length;
    c->loop = loop;
    c->curves = std::move(curves);
    return c;
}

// Four states follow two flags, walking and pickup. Each state has two ways out, one for each
// flag, and there are no diagonals: with both flags set, Idle reaches CarryWalk through Walk or
// Carry. A new state needs a way out for both flags, or the waiter can get stuck in a pose that no
// longer fits.
void buildWaiterAnimator(SceneObject& w) {
    // Legs swing while walking; with the tray the arms hold it out in front.
    auto legs = [](float a) {
        // The legs swing in opposition: legs(28) takes the left one from 28 to -28 degrees and
        // back in half a second while the right one does the reverse. legs(0) still writes its
        // curves, which sets the legs straight when the waiter stops in mid-stride.
        return std::vector<AnimCurve>{
            {"Leg-L", AnimProperty::LocalEulerX, {{0, a}, {0.25f, -a}, {0.5f, a}}},
            {"Leg-R", AnimProperty::LocalEulerX, {{0, -a}, {0.25f, a}, {0.5f, -a}}},
        };
    };
    auto arms = [](float swing, float hold) {
        // hold is the middle angle and swing the movement around it: arms(22, 0) swings 22 degrees
        // either way, while arms(4, -80) keeps the arms stretched forward between -84 and -76.
        // Each arm starts against the leg on its own side, as in a natural walk.
        return std::vector<AnimCurve>{
            {"Arm-L", AnimProperty::LocalEulerX, {{0, hold - swing}, {0.25f, hold + swing}, {0.5f, hold - swing}}},
            {"Arm-R", AnimProperty::LocalEulerX, {{0, hold + swing}, {0.25f, hold - swing}, {0.5f, hold + swing}}},
        };
    };
    auto join = [](std::vector<AnimCurve> a, std::vector<AnimCurve> b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    auto& anim = w.addComponent<Animator>();
    anim.addState("Idle", clip("Idle", 0.5f, true, join(legs(0), arms(0, 0))));
    anim.addState("Walk", clip("Walk", 0.5f, true, join(legs(28), arms(22, 0))));
    anim.addState("Carry", clip("Carry", 0.5f, true, join(legs(0), arms(0, -80))));
    anim.addState("CarryWalk", clip("CarryWalk", 0.5f, true, join(legs(28), arms(4, -80))));
    // The state names here must match those passed to addState, and the flag names those set on
    // the animator at run time; they are plain strings, so the compiler catches no misspelling.
    anim.addTransition({"Idle", "Walk", "walking", true});
    anim.addTransition({"Idle", "Carry", "pickup", true});
    anim.addTransition({"Walk", "Idle", "walking", false});
    anim.addTransition({"Walk", "CarryWalk", "pickup", true});
    anim.addTransition({"Carry", "CarryWalk", "walking", true});
    anim.addTransition({"Carry", "Idle", "pickup", false});
    anim.addTransition({"CarryWalk", "Carry", "walking", false});
    anim.addTransition({"CarryWalk", "Walk", "pickup", false});
    anim.setDefaultState("Idle");
}

// Besides returning the waiter, it hands the tray back through tray, appends the four items to
// trayItems, and fills lvl.anchor and lvl.waiter, which the arrow and the camera need next.
SceneObject& buildWaiter(Scene& scene, SceneObject& room, Level& lvl, SceneObject*& tray,
                         std::vector<Weak<SceneObject>>& trayItems) {
    SceneObject& w = node(scene, &room, "Waiter", {0, 0, -6.5f});
    w.setTag("Player");
    auto& mover = w.addComponent<CharacterMover>();
    mover.radius = 0.35f;
    mover.height = 1.6f;
    // The same radius and height as the mover, so that what moves and what is touched agree;
    // change them together. The centre at 0.8 is half of 1.6, which puts the feet at the node's
    // origin.
    auto& body = w.addComponent<CapsuleCollider>();
    body.radius = 0.35f;
    body.height = 1.6f;
    body.center = {0, 0.8f, 0};

    const Color shirt = Color::white(), trousers = Color::rgb(0x263238), skin = Color::rgb(0xf1c27d);
    part(w, "Torso", MeshKind::Capsule, flat(shirt), {0, 1.05f, 0}, {0.5f, 0.32f, 0.32f});
    part(w, "Vest", MeshKind::Box, flat(Color::rgb(0x1b1b1b)), {0, 1.05f, 0.12f}, {0.42f, 0.45f, 0.1f});
    part(w, "BowTie", MeshKind::Box, flat(Color::rgb(0xc62828)), {0, 1.33f, 0.17f}, {0.16f, 0.06f, 0.04f});
    part(w, "Head", MeshKind::Sphere, flat(skin), {0, 1.52f, 0}, {0.32f, 0.34f, 0.32f});
    part(w, "Hair", MeshKind::Sphere, flat(Color::rgb(0x3e2723)), {0, 1.6f, -0.03f}, {0.34f, 0.22f, 0.34f});
    part(w, "Nose", MeshKind::Sphere, flat(skin), {0, 1.5f, 0.16f}, {0.06f, 0.06f, 0.06f});
    for (int side = 0; side < 2; ++side) {
        float x = side == 0 ? -0.12f : 0.12f;
        // Pivots at the hip and the shoulder, so the clips swing them.
        SceneObject& leg = node(scene, &w, side == 0 ? "Leg-L" : "Leg-R", {x, 0.75f, 0});
        part(leg, "Shin", MeshKind::Box, flat(trousers), {0, -0.37f, 0}, {0.16f, 0.75f, 0.18f});
        // The shoulders are set wider than the hips by scaling the same x: 0.12 becomes 0.288, and
        // the sign keeps each arm on its leg's side.
        SceneObject& arm = node(scene, &w, side == 0 ? "Arm-L" : "Arm-R", {x * 2.4f, 1.28f, 0});
        part(arm, "Sleeve", MeshKind::Box, flat(shirt), {0, -0.25f, 0}, {0.12f, 0.5f, 0.12f});
        part(arm, "Hand", MeshKind::Sphere, flat(skin), {0, -0.52f, 0}, {0.11f, 0.11f, 0.11f});
    }
    // The clips name Leg-L, Leg-R, Arm-L and Arm-R, the pivots made in the loop above, so renaming
    // a pivot means changing its curves too.
    buildWaiterAnimator(w);

    SceneObject& t = node(scene, &w, "Tray", {0, 1.0f, 0.5f});
    part(t, "TrayBoard", MeshKind::Disc, flat(Color::rgb(0xb0bec5)), {0, 0, 0}, {0.7f, 1, 0.7f});
    part(t, "TrayRim", MeshKind::Cylinder, flat(Color::rgb(0x90a4ae)), {0, 0.01f, 0}, {0.72f, 0.015f, 0.72f});
    for (int i = 0; i < 4; ++i) {
        // Spreads the items evenly on a circle, starting at 45 degrees and then 135, 225 and 315.
        // With a radius of 0.18, item 0 lands at about (0.127, 0.127) from the tray's centre.
        float a = static_cast<float>(i) * kPi / 2 + kPi / 4;
        SceneObject& item =
            node(scene, &t, fmt::format("TrayItem-{}", i), {std::cos(a) * 0.18f, 0.05f, std::sin(a) * 0.18f});
        part(item, "Bun", MeshKind::Sphere, flat(Color::rgb(0xd9a441)), {0, 0.03f, 0}, {0.15f, 0.09f, 0.15f});
        trayItems.push_back(&item);
    }
    // The waiter starts with empty hands. The items are children of the tray and so go out of
    // sight with it.
    t.setActive(false);
    tray = &t;

    // A child of the waiter placed above the head, so it moves along with the waiter and gives the
    // arrow a point to follow.
    lvl.anchor = &node(scene, &w, "ArrowAnchor", {0, 1.95f, 0});
    auto& walker = w.addComponent<ThirdPersonCharacter>();
    // Finds the Animator that buildWaiterAnimator added, so that call has to come before this one.
    walker.animator = w.getComponent<Animator>();
    lvl.waiter = &w;
    return w;
}

void buildArrow(Scene& scene, SceneObject& room, Level& lvl) {
    // Starts at the anchor, so buildWaiter must have set it. The arrow hangs on the room and not
    // on the waiter, so the waiter's turning does not turn it.
    SceneObject& a = node(scene, &room, "Arrow", lvl.anchor->transform().position());
    auto& agent = a.addComponent<NavAgent>();
    // The agent must not move the arrow itself: its place comes from the anchor given as pos
    // below.
    agent.updatePosition = false;
    auto& arrow = a.addComponent<Arrow>();
    arrow.pos = lvl.anchor;
    // A cone pointing along +z with a short shaft behind it.
    part(a, "ArrowHead", MeshKind::Cone, flat(Color::rgb(0xffca28), true), {0, 0, 0.28f}, {0.3f, 0.3f, 0.3f},
         {90, 0, 0});
    part(a, "ArrowShaft", MeshKind::Box, flat(Color::rgb(0xffa000), true), {0, 0, -0.05f}, {0.1f, 0.1f, 0.4f});
    lvl.arrow = &arrow;
    lvl.manager->arow = &a;
}

void buildCamera(Scene& scene, SceneObject& room, Level& lvl) {
    SceneObject& c = node(scene, &room, "WaiterCamera", {0, 4, -12});
    c.setTag("MainCamera");
    auto& cam = c.addComponent<Camera>();
    cam.fieldOfView = 55;
    cam.backgroundColor = Color::rgb(0x263238);
    auto& follow = c.addComponent<CharacterCamera>();
    // Read once here, so the waiter must be built before the camera.
    follow.target = lvl.waiter;
    follow.distance = 6.5f;
    follow.height = 2.0f;
    follow.Angle = 30;
    // The mask has one bit per layer: 1 << 8 is 256, so the sight test concerns the walls and
    // camera stops and nothing on other layers.
    follow.lineOfSightMask = 1u << kWallLayer;
    // Fixed viewpoints a scene control may switch to: over the whole room, and at the door.
    SceneObject& over = node(scene, &room, "ViewPoint-1", {0, 16, -9});
    over.transform().setEulerAngles({60, 0, 0});
    SceneObject& door = node(scene, &room, "ViewPoint-2", {-4, 5, 2});
    door.transform().setEulerAngles({35, -30, 0});
    // The order counts, as the views can only be told apart by their place in the list: the one
    // over the whole room is first, the one at the door second.
    follow.cameraSwitchView = {&over, &door};
}

// --- the tray-dressing props: a napkin and cutlery dragged onto a small tray board beside the
// pickup zone, drawn by an overlay camera far from the room. They dress the tray; the pickup
// works with or without them, so they never stand in the way.
constexpr Vec3 kBoardCamera{200, 0, -10};

void buildTrayDressing(Scene& scene, SceneObject& pickupZone) {
    Vec3 origin = pickupZone.transform().position();
    // Hangs on the pickup zone, so the props are shown and hidden with it. Taking off the zone's
    // position cancels the offset it would add: for a zone at (-4.2, 0, 6.5) the local position is
    // (204.2, 0, -6.5), which puts the group at (200, 0, 0) in the world.
    SceneObject& group = node(scene, &pickupZone, "TrayDressing", Vec3{200, 0, 0} - origin);
    SceneObject& camObj = node(scene, &group, "TrayDressingCamera", kBoardCamera - Vec3{200, 0, 0});
    auto& cam = camObj.addComponent<Camera>();
    cam.orthographic = true;
    cam.orthographicSize = 5;
    // Not clearing leaves the room's picture in place around and behind the board.
    cam.clearColor = false;
    cam.depth = 1;
    cam.nearClipPlane = 0.1f;
    // From z -10 the camera sees z -9.9 to 10, which holds the whole board.
    cam.farClipPlane = 20;
    group.addComponent<manager>();

    // The board's centre within the group. The backdrop, tray and props are all placed from it, so
    // moving the board means changing this one value.
    const Vec3 board{6.4f, 0.6f, 0};
    // Depth decides what covers what, as the camera looks along +z: the backdrop is furthest at
    // 0.2, the tray comes at 0.1 and the props nearest at -0.1. A new prop needs a z below the
    // tray's to be seen.
    SceneObject& backdrop = box(scene, &group, "TrayDressingBoard", board + Vec3{0, 0, 0.2f}, {3.8f, 3.6f, 0.1f},
                                flat(Color(0.1f, 0.12f, 0.16f, 0.75f), true));
    label(backdrop, "TrayDressingHint", "Dress the tray", {0, 1.5f, -0.1f}, 0.05f, Color::rgb(0xffe8a3));
    SceneObject& tray = box(scene, &group, "DressingTray", board + Vec3{0, 0.3f, 0.1f}, {2.2f, 1.4f, 0.05f},
                            flat(Color::rgb(0xb0bec5), true));
    tray.setTag("tray");
    // A trigger, so props can be dragged over the tray and are not pushed off it.
    tray.addComponent<BoxCollider2D>().isTrigger = true;
    SceneObject& dressed = node(scene, &tray, "TrayDressed", {0, 0, -0.5f});
    part(dressed, "DressedNapkin", MeshKind::Box, flat(Color::rgb(0xfafafa), true), {-0.45f, 0, 0},
         {0.6f, 0.6f, 0.02f});
    part(dressed, "DressedFork", MeshKind::Box, flat(Color::rgb(0x78909c), true), {0.35f, 0, 0}, {0.08f, 0.6f, 0.02f});
    part(dressed, "DressedKnife", MeshKind::Box, flat(Color::rgb(0x78909c), true), {0.55f, 0, 0}, {0.08f, 0.6f, 0.02f});
    // The laid-out napkin and cutlery start hidden; trayscript receives them as the set it works
    // on.
    dressed.setActive(false);
    tray.addComponent<trayscript>().objects = &dressed;

    struct Prop {
        const char* name;
        const char* tag;
        Vec3 offset;
        Color color;
        int slot;
    };
    const std::array<Prop, 3> props{{{"Napkin", "move", {-1.2f, -1.1f, -0.1f}, Color::rgb(0xfafafa), 1},
                                     {"Cutlery", "move", {0, -1.1f, -0.1f}, Color::rgb(0x90a4ae), 2},
                                     {"Flower", "move1", {1.2f, -1.1f, -0.1f}, Color::rgb(0xec407a), 0}}};
    for (const Prop& p : props) {
        SceneObject& o = node(scene, &group, p.name, board + p.offset);
        o.setTag(p.tag);
        o.addComponent<MeshRenderer>(MeshKind::Quad, flat(p.color, true));
        o.transform().localScale = {0.8f, 0.8f, 1};
        auto& ing = o.addComponent<ingredient>();
        // The props are seen through the overlay camera, so that one is handed over: a pointer
        // position read through the room's camera would fall somewhere in the dining room, 200
        // units away.
        ing.cam = &cam;
        ing.a = p.slot;
        o.addComponent<BoxCollider2D>();
    }
}

// --- UI ---

ui::Button& serviceButton(SceneObject& canvas, const std::string& name, const std::string& text, Vec2 offset,
                          Color color, std::function<void()> onClick) {
    // Anchored to the bottom centre and hidden at first. The pickup, serve and put-back buttons
    // share the offset (0, 70), so they lie on top of each other and no more than one of them
    // should be shown at a time.
    ui::Button& b = ui::makeButton(canvas, name, {0.5f, 0}, offset, {300, 84}, text, color);
    b.onClick.add(std::move(onClick));
    b.object().setActive(false);
    return b;
}

void buildDiningUi(Scene& scene, Level& lvl) {
    SceneObject& canvas = ui::makeCanvas(scene, "DiningCanvas", {1280, 720}, 5);
    // Hangs on the room, so switching scene1 off for the kitchen takes this UI away too.
    canvas.transform().setParent(&lvl.room->transform(), false);
    lvl.canvas = &canvas;
    playerController& pc = *lvl.dining;

    // The joystick in the lower left.
    ui::Image& pad = ui::makeImage(canvas, "TouchPad", {0, 0}, {150, 150}, {220, 220}, Color(1, 1, 1, 0.35f));
    // A corner radius of half the side makes a circle: 110 for the pad of 220, and 45 for the knob
    // of 90 below.
    pad.cornerRadius = 110;
    ui::Image& knob = ui::makeImage(pad.object(), "TouchPadKnob", {0.5f, 0.5f}, {}, {90, 90}, Color(1, 1, 1, 0.8f));
    knob.cornerRadius = 45;
    // A press on the knob has to reach the pad beneath it, which carries the Joystick.
    knob.raycastTarget = false;
    pad.object().addComponent<Joystick>().knob = &knob.object();
    lvl.manager->touchpadimg = &pad.object();

    const Color green = Color::rgb(0x43a047), blue = Color::rgb(0x1e88e5), purple = Color::rgb(0x8e24aa);
    pc.pickupBtn =
        &serviceButton(canvas, "PickupButton", "Pick up tray", {0, 70}, green, [&pc] { pc.pickup(); }).object();
    // One button per table, with its place in dropBtns equal to the table's number. k is captured
    // by value, since the loop is long over when a button is pressed, while pc is held by
    // reference and has to outlive the buttons.
    for (int k = 0; k < waiter::kTables; ++k)
        pc.dropBtns.push_back(&serviceButton(canvas, fmt::format("DropButton-{}", k), fmt::format("Serve table {}", k),
                                             {0, 70}, blue, [&pc, k] { pc.dropDeal(k); })
                                   .object());
    pc.dropTrayBtn =
        &serviceButton(canvas, "DropTrayButton", "Put tray back", {0, 70}, purple, [&pc] { pc.droptray(); }).object();
    // The single drop button of the older zones: nothing in this room shows it.
    pc.dropBtn = &serviceButton(canvas, "DropButton", "Serve", {0, 170}, blue, [] {}).object();

    // The order list: a button in the upper left shows the level's tables for half a second.
    int n = GameKeys::of(scene).getInt("selected");
    // Worked out once, while the scene is built: a later change of "selected" shows only after a
    // rebuild.
    std::string tables;
    // The separator goes before each entry but the first, so tables 2, 5 and 7 read "2, 5, 7".
    // With no orders the string stays empty, which the text below turns into "No orders".
    for (int t : waiter::orderList(n)) tables += (tables.empty() ? "" : ", ") + std::to_string(t);
    ui::makeButton(canvas, "OrderListButton", {0, 1}, {90, -180}, {150, 56}, "Orders", Color::rgb(0x6d4c41))
        .onClick.add([&pc] { pc.order_listing(); });
    ui::Image& list = ui::makeImage(canvas, "OrderList", {0, 1}, {250, -260}, {340, 110}, Color::rgb(0xfdf6ec));
    list.cornerRadius = 12;
    ui::makeText(list.object(), "OrderListText", {0.5f, 0.5f}, {}, {320, 100},
                 tables.empty() ? "No orders" : "Tables: " + tables, 30);
    list.object().setActive(false);
    pc.orderlist = &list.object();

    // The menu card shown while an order is taken, one red box lit at a time.
    ui::Image& card = ui::makeImage(canvas, "MenuCard", {1, 0.5f}, {-170, 0}, {280, 360}, Color::rgb(0xfff8e1));
    card.cornerRadius = 14;
    card.shadow = Color(0, 0, 0, 0.35f);
    ui::makeText(card.object(), "MenuCardTitle", {0.5f, 1}, {0, -30}, {260, 44}, "MENU", 34, Color::rgb(0x6d4c41))
        .bold = true;
    const std::array<const char*, 6> dishes{"Burger", "Cheeseburger", "Veggie", "Deluxe", "Soda", "Coffee"};
    for (int i = 0; i < 6; ++i) {
        // Rows are 46 apart and start at 115; the further 30 taken off below clears the title.
        // Dishes therefore sit at 85, 39, -7, -53, -99 and -145, inside the card's half height of
        // 180. A seventh row at -191 would fall off it.
        float y = 115 - 46.0f * static_cast<float>(i);
        ui::Image& red = ui::makeImage(card.object(), fmt::format("RedBox-{}", i), {0.5f, 0.5f}, {0, y - 30}, {240, 40},
                                       Color(0.9f, 0.1f, 0.1f, 0.35f));
        red.cornerRadius = 8;
        red.object().setActive(false);
        // The box's index is the dish's index, so red_deal lights the right row only while both
        // are filled in this loop.
        pc.red_deal.push_back(&red.object());
        ui::makeText(card.object(), fmt::format("Dish-{}", i), {0.5f, 0.5f}, {0, y - 30}, {230, 40},
                     dishes[static_cast<size_t>(i)], 24, Color::rgb(0x3e2723));
    }
    card.object().setActive(false);
    pc.menucard = &card.object();
}

void buildLevelUi(Scene& scene, Level& lvl) {
    Game_MainManager& gm = *lvl.manager;
    // This canvas stands outside the room, so the timer, the pause button and the panels stay when
    // scene1 is switched off.
    SceneObject& canvas = ui::makeCanvas(scene, "LevelCanvas", {1280, 720}, 20);

    ui::Image& clock = ui::makeImage(canvas, "TimerPanel", {0.5f, 1}, {0, -36}, {170, 56}, Color(0, 0, 0, 0.55f));
    clock.cornerRadius = 14;
    ui::Text& timer =
        ui::makeText(clock.object(), "TimerText", {0.5f, 0.5f}, {}, {160, 50}, "00:00", 36, Color::white());
    timer.bold = true;
    gm.timecontainer = &timer;
    // The board speaks of the dining room: it sits on the dining room's canvas and goes with it,
    // so in the kitchen it covers none of the customers' orders.
    ui::Image& board =
        ui::makeImage(*lvl.canvas, "Board", {0.5f, 1}, {0, -100}, {880, 56}, Color(0.99f, 0.96f, 0.9f, 0.9f));
    board.cornerRadius = 14;
    ui::Text& boardText = ui::makeText(board.object(), "BoardText", {0.5f, 0.5f}, {}, {860, 50}, "", 26);
    // The text is left empty here, as the messages themselves are in the manager's texts.
    gm.boardtxt = &boardText;

    ui::makeButton(canvas, "PauseButton", {1, 1}, {-60, -50}, {80, 64}, "II", Color::rgb(0x264653)).onClick.add([&gm] {
        gm.Btn_pause();
    });

    ui::Image& pause = ui::makeImage(canvas, "PausePanel", {0.5f, 0.5f}, {}, {}, Color(0, 0, 0, 0.6f));
    // The panel is created without a size, and stretching makes it fill the canvas, so the dimming
    // covers the screen.
    pause.object().getComponent<ui::Element>()->stretch();
    ui::makeText(pause.object(), "PauseTitle", {0.5f, 0.5f}, {0, 170}, {400, 70}, "PAUSED", 56, Color::rgb(0xffe8a3))
        .bold = true;
    ui::makeButton(pause.object(), "ResumeButton", {0.5f, 0.5f}, {0, 60}, {300, 80}, "Resume", Color::rgb(0x2a9d8f))
        .onClick.add([&gm] { gm.Btn_resume(); });
    ui::makeButton(pause.object(), "ReplayButton", {0.5f, 0.5f}, {0, -40}, {300, 80}, "Replay", Color::rgb(0xe76f51))
        .onClick.add([&gm] { gm.Btn_replay(); });
    ui::makeButton(pause.object(), "MenuButton", {0.5f, 0.5f}, {0, -140}, {300, 80}, "Menu", Color::rgb(0x457b9d))
        .onClick.add([&gm] { gm.Btn_menu(); });
    // Hidden until the game is paused, unlike the start board below, which is left showing so that
    // the level opens with it.
    pause.object().setActive(false);
    gm.pasuepanel = &pause.object();

    // The start board: which level, how many orders and how long, and the button that starts it.
    SettingsStore& store = SettingsStore::of(scene);
    int n = GameKeys::of(scene).getInt("selected");
    ui::Image& start = ui::makeImage(canvas, "StartBoard", {0.5f, 0.5f}, {}, {}, Color(0, 0, 0, 0.55f));
    start.object().getComponent<ui::Element>()->stretch();
    ui::Image& card =
        ui::makeImage(start.object(), "StartBoardCard", {0.5f, 0.5f}, {}, {620, 380}, Color::rgb(0xfdf6ec));
    card.cornerRadius = 20;
    card.shadow = Color(0, 0, 0, 0.4f);
    ui::makeText(card.object(), "StartBoardTitle", {0.5f, 1}, {0, -50}, {580, 64}, fmt::format("Level {}", n), 48,
                 Color::rgb(0xe76f51))
        .bold = true;
    // The key carries the level number, "level3time" for level 3. The fraction is dropped, and 150
    // seconds then read 2:30, with the seconds padded to two digits.
    int seconds = static_cast<int>(store.getFloat(fmt::format("level{}time", n)));
    ui::makeText(card.object(), "StartBoardText", {0.5f, 0.5f}, {0, 20}, {560, 150},
                 waiter::ordersOf(n) == 1
                     ? fmt::format("Take 1 order, cook it in the kitchen and serve the table within {}:{:02}.",
                                   seconds / 60, seconds % 60)
                     : fmt::format("Take {} orders, cook them in the kitchen and serve every table within {}:{:02}.",
                                   waiter::ordersOf(n), seconds / 60, seconds % 60),
                 28);
    ui::makeButton(card.object(), "StartBoardDone", {0.5f, 0}, {0, 64}, {260, 80}, "Start", Color::rgb(0x43a047))
        .onClick.add([&gm] { gm.doneStartBoardBtn(); });
    gm.startboard = &start.object();
}

} // namespace

void buildGameDemoScene(Scene& scene) {
    // Closed by endBatch at the very end, so no early return may be added in between.
    scene.beginBatch();
    Level lvl;
    // The controller first: its start step (route keys) runs before the dining room's.
    SceneObject& root = scene.createObject("GameManager");
    lvl.manager = &root.addComponent<Game_MainManager>();
    // Five is the number of lines boardMessage holds; a sixth message needs both changed.
    for (int i = 0; i < 5; ++i) lvl.manager->texts.push_back(boardMessage(i));

    SceneObject& room = scene.createObject("scene1");
    lvl.room = &room;
    SceneObject& ctrl = scene.createObject("playerController", &room);
    lvl.dining = &ctrl.addComponent<playerController>();
    // Set before any zone is built, because zones copy these two pointers.
    lvl.manager->dining = lvl.dining;
    lvl.manager->scene1 = &room;

    buildRoom(scene, room);
    playerController& pc = *lvl.dining;
    // kTables can be 10 at most: kCloths has ten colours, and tablePosition would put a table 10
    // on the same spot as table 5.
    for (int k = 0; k < waiter::kTables; ++k) buildTable(scene, room, k);
    const Color order = Color::rgb(0xffd54f), dropC = Color::rgb(0x42a5f5);
    // The order of points is a contract with the controller: the ring of table k is at index k,
    // followed by the kitchen zone at kTables and the pickup zone at kTables + 1. Order rings lie
    // south of the tables and serving zones north, so the two never overlap at one table.
    for (int k = 0; k < waiter::kTables; ++k)
        pc.points.push_back(&buildZone(scene, room, lvl, fmt::format("OrderPoint-{}", k), "point",
                                       tablePosition(k) + Vec3{0, 0, -1.25f}, order));
    pc.points.push_back(&buildZone(scene, room, lvl, "KitchenZone", "making", {-7.5f, 0, 7.0f}, Color::rgb(0xff7043)));
    // Kept by name because the tray-dressing props are attached to this zone further down.
    SceneObject& pickupZone =
        buildZone(scene, room, lvl, "PickupZone", "pickup", {-4.2f, 0, 6.5f}, Color::rgb(0x66bb6a));
    pc.points.push_back(&pickupZone);
    // The tags count from 1 while the names and indices count from 0, so the zone of table 0 is
    // DropZone-0 with the tag "drop1". Code that reads the tag has to take one off to get the
    // table.
    for (int k = 0; k < waiter::kTables; ++k)
        pc.drop.push_back(&buildZone(scene, room, lvl, fmt::format("DropZone-{}", k), fmt::format("drop{}", k + 1),
                                     tablePosition(k) + Vec3{0, 0, 1.25f}, dropC));
    pc.backPoint = &buildZone(scene, room, lvl, "BackPoint", "back", {-1.0f, 0, 6.6f}, Color::rgb(0xab47bc));
    pc.counterPoint = &buildZone(scene, room, lvl, "CounterPoint", "counter", {6.5f, 0, 6.2f}, Color::rgb(0xef5350));
    for (int k = 0; k < waiter::kTables; ++k) pc.TrayDrop.push_back(&buildServedFood(scene, room, k));
    buildTrayDressing(scene, pickupZone);

    SceneObject* tray = nullptr;
    // Fills the controller's item list directly; the tray comes back through the pointer and is
    // stored two lines below.
    buildWaiter(scene, room, lvl, tray, pc.tray_itemss);
    pc.player = lvl.waiter;
    pc.Tray = tray;
    buildArrow(scene, room, lvl);
    pc.arrow = lvl.arrow;
    pc.manager = lvl.manager;
    // Comes after buildWaiter, whose waiter it takes as its target.
    buildCamera(scene, room, lvl);
    buildDiningUi(scene, lvl);

    SceneObject& kitchen = scene.createObject("scene2");
    buildKitchen(scene, &kitchen, true);
    // Switched off once it is built, so the level opens in the dining room; the manager gets the
    // pointer to both rooms and can swap them.
    kitchen.setActive(false);
    lvl.manager->scene2 = &kitchen;

    // Needs buildDiningUi to have run, as the message board is placed on the dining canvas.
    buildLevelUi(scene, lvl);
    scene.endBatch();
}

} // namespace ct
