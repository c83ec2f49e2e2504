// The drag props: picking under the pointer, holding, dropping back to a slot, and the tray.
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Render.h"
#include "tests/support/TestScene.h"
#include "tests/waiter/WaiterFixture.h"
#include "waiter/ingredient.h"

#include <gtest/gtest.h>

namespace ct::test {
namespace {

// An overlay board like the level's: an orthographic camera 10 units in front of the plane z = 0,
// a napkin ("move", slot 1), a flower ("move1", slot 2) and a tray with its prepared object.
struct Board {
    TestScene t;
    Camera* cam = nullptr;
    SceneObject* napkin = nullptr;
    SceneObject* flower = nullptr;
    SceneObject* tray = nullptr;
    SceneObject* dressed = nullptr;

    Board() {
        Scene& s = t.scene();
        SceneObject& c = s.createObject("BoardCamera");
        c.transform().setPosition({0, 0, -10});
        cam = &c.addComponent<Camera>();
        cam->orthographic = true;
        s.createObject("Manager").addComponent<manager>();
        napkin = &prop("Napkin", "move", {-2, -2, 0}, 1);
        flower = &prop("Flower", "move1", {2, -2, 0}, 2);
        tray = &s.createObject("Tray");
        tray->setTag("tray");
        tray->transform().setPosition({0, 2, 0});
        tray->transform().localScale = {3, 2, 1};
        tray->addComponent<BoxCollider2D>().isTrigger = true;
        dressed = &s.createObject("Dressed");
        dressed->setActive(false);
        tray->addComponent<trayscript>().objects = dressed;
        t.step();
    }
    SceneObject& prop(const char* name, const char* tag, Vec3 at, int slot) {
        SceneObject& o = t.scene().createObject(name);
        o.setTag(tag);
        o.transform().setPosition(at);
        o.addComponent<MeshRenderer>(MeshKind::Quad, Material{});
        o.addComponent<BoxCollider2D>();
        auto& ing = o.addComponent<ingredient>();
        ing.cam = cam;
        ing.a = slot;
        return o;
    }
    Vec2 screenOf(Vec3 world) {
        Vec3 p = cam->worldToScreenPoint(world);
        return {p.x, p.y};
    }
    bool drawn(SceneObject& o) { return o.getComponent<MeshRenderer>()->enabled(); }
};

TEST(DragPropsTest, PressingOnEmptySpacePicksNothing) {
    Board b;
    b.t.press(b.screenOf({0, -4, 0}));
    b.t.step(3);
    b.t.move(b.screenOf({-2, -2, 0}));
    b.t.step(3);
    b.t.release();
    b.t.step(2);
    expectNear(b.napkin->transform().position(), {-2, -2, 0});
    EXPECT_FALSE(b.napkin->getComponent<ingredient>()->draggingItem);
}

// Both kinds are dragged and enlarged while held; on the tray only "move" dresses it. The prop
// returns to its slot on release, with its scale back at 1 and its collider left on.
TEST(DragPropsTest, OnlyAMovePropDressesTheTray) {
    struct Row {
        const char* prop;
        bool dresses;
    } rows[] = {{"Napkin", true}, {"Flower", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.prop);
        Board b;
        SceneObject& p = *b.t.find(row.prop);
        Vec3 start = p.transform().position();
        b.t.press(b.screenOf(start));
        b.t.step(2);
        EXPECT_EQ(p.transform().localScale, (Vec3{1.2f, 1.2f, 1.2f}));
        for (int i = 1; i <= 10; ++i) {
            b.t.move(b.screenOf(start + (Vec3{0, 2, 0} - start) * (static_cast<float>(i) / 10)));
            b.t.step();
        }
        expectNear(p.transform().position(), {0, 2, 0}, 0.05f);
        EXPECT_EQ(b.dressed->activeSelf(), row.dresses);
        EXPECT_EQ(b.drawn(p), !row.dresses);
        b.t.release();
        b.t.step(2);
        EXPECT_EQ(p.transform().localScale, (Vec3{1, 1, 1}));
        expectNear(p.transform().position(), start);
        EXPECT_TRUE(p.getComponent<BoxCollider2D>()->enabled());
    }
}

TEST(DragPropsTest, HoldingSurvivesLeavingTheProp) {
    Board b;
    b.t.press(b.screenOf({-2, -2, 0}));
    b.t.step(2);
    b.t.move(b.screenOf({-6, 3, 0}));
    b.t.step(2);
    expectNear(b.napkin->transform().position(), {-6, 3, 0}, 0.05f);
    b.t.release();
    b.t.step(2);
}

// In the level the props sit on a board beside the pickup zone; dressing the tray there is a
// choice, and the pickup works either way.
TEST(DragPropsTest, TheLevelsTrayDressingIsShownWithThePickupZoneAndBlocksNothing) {
    for (bool dress : {true, false}) {
        SCOPED_TRACE(dress);
        WaiterLevel w(1);
        EXPECT_FALSE(w.shown("DressingTray"));
        w.pc->points[11].get()->setActive(true);
        w.t.step();
        auto* cam = w.obj("TrayDressingCamera").getComponent<Camera>();
        auto screen = [cam](SceneObject& o) {
            Vec3 p = cam->worldToScreenPoint(o.transform().position());
            return Vec2{p.x, p.y};
        };
        if (dress) {
            w.t.drag(screen(w.obj("Napkin")), screen(w.obj("DressingTray")));
            EXPECT_TRUE(w.shown("TrayDressed"));
        }
        w.enter("PickupZone");
        w.pc->pickup();
        EXPECT_TRUE(w.shown("Tray"));
        EXPECT_TRUE(w.shown("DropZone-7"));
    }
}

} // namespace
} // namespace ct::test
