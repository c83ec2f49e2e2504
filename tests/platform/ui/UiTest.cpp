#include "platform/ui/Ui.h"
#include "platform/backend/headless/HeadlessDriver.h"
#include "platform/core/Scene.h"
#include "platform/gui/Gui.h"

#include <gtest/gtest.h>

namespace ct::ui {
namespace {

// A 1280 x 720 screen with one canvas at the same reference size, so canvas units are pixels.
class UiTest : public ::testing::Test {
protected:
    UiTest() : driver(scene) { canvas = &makeCanvas(scene, "Canvas"); }

    void tap(Vec2 p) {
        driver.press(p);
        driver.frame();
        driver.release();
        driver.frame();
    }
    void dragPath(Vec2 from, Vec2 to, int steps) {
        driver.press(from);
        driver.frame();
        for (int i = 1; i <= steps; ++i) {
            driver.move(Vec2::lerp(from, to, static_cast<float>(i) / static_cast<float>(steps)));
            driver.frame();
        }
        driver.release();
        driver.frame();
    }

    Scene scene;
    HeadlessDriver driver;
    SceneObject* canvas = nullptr;
};

TEST_F(UiTest, CanvasScalesToFitAndAnchorsFollowTheWindow) {
    Image& corner = makeImage(*canvas, "Corner", {1, 1}, {-10, -10}, {100, 50}, Color::white());
    Element& bar = makeElement(*canvas, "Bar", {0.5f, 0}, {0, 0}, {0, 0});
    bar.stretch(20, 0, 20, 0);
    bar.anchorMax.y = 0;
    bar.sizeDelta.y = 40;
    bar.pivot = {0.5f, 0};

    struct Case {
        int w, h;
        float scale;
        Rect corner;
        Rect bar;
    };
    const Case cases[] = {
        {1280, 720, 1, {1170, 660, 100, 50}, {20, 0, 1240, 40}},
        {1920, 1080, 1.5f, {1755, 990, 150, 75}, {30, 0, 1860, 60}},
        // A square window fits the width; the canvas grows taller than its reference.
        {640, 640, 0.5f, {585, 610, 50, 25}, {10, 0, 620, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        scene.screen().width = c.w;
        scene.screen().height = c.h;
        EXPECT_FLOAT_EQ(canvas->getComponent<Canvas>()->scaleFactor(), c.scale);
        EXPECT_EQ(corner.object().getComponent<Element>()->screenRect(), c.corner);
        EXPECT_EQ(bar.screenRect(), c.bar);
    }
}

TEST_F(UiTest, NestedElementsPlaceInTheirParentAndPagesLineUp) {
    Element& panel = makeElement(*canvas, "Panel", {0, 0}, {100, 100}, {400, 200});
    Element& child = makeElement(panel.object(), "Child", {1, 0.5f}, {-10, 0}, {50, 20});
    EXPECT_EQ(child.screenRect(), (Rect{440, 190, 50, 20}));
    // A strip of pages laid out edge to edge by anchored positions inside a stretched content.
    Element& content = makeElement(panel.object(), "Content", {0.5f, 0.5f}, {0, 0}, {0, 0});
    content.anchorMin = {0, 0};
    content.anchorMax = {0, 1};
    content.sizeDelta = {3 * 400, 0};
    content.anchoredPosition = {600, 0};
    for (int i = 0; i < 3; ++i) {
        Element& page = makeElement(content.object(), "Page", {0.5f, 0.5f}, {200.0f - 600 + 400.0f * i, 0}, {400, 200});
        EXPECT_EQ(page.screenRect(), (Rect{100.0f + 400 * i, 100, 400, 200})) << i;
    }
    EXPECT_EQ(content.screenRect(), (Rect{100, 100, 1200, 200}));
}

TEST_F(UiTest, ButtonClicksOnlyWhenPressedAndReleasedOverIt) {
    Button& b = makeButton(*canvas, "Play", {0.5f, 0.5f}, {0, 0}, {200, 80}, "Play");
    int clicks = 0;
    b.onClick.add([&] { ++clicks; });

    tap({640, 360});
    EXPECT_EQ(clicks, 1);
    tap({100, 100});
    EXPECT_EQ(clicks, 1) << "a tap elsewhere";

    // Pressed outside, released over it: no click; pressed over it, released outside: none.
    driver.press({100, 360});
    driver.frame();
    driver.move({640, 360});
    driver.frame();
    driver.release();
    driver.frame();
    dragPath({640, 360}, {900, 600}, 3);
    EXPECT_EQ(clicks, 1);

    // Press and release within one frame still count once.
    driver.press({650, 370});
    driver.release();
    driver.frame();
    driver.frame();
    EXPECT_EQ(clicks, 2);

    b.interactable = false;
    tap({640, 360});
    EXPECT_EQ(clicks, 2) << "not interactable";
    b.interactable = true;
    b.object().setActive(false);
    tap({640, 360});
    EXPECT_EQ(clicks, 2) << "hidden";
    auto hidden = clickPoint(scene, "Play");
    ASSERT_FALSE(hidden);
    EXPECT_EQ(hidden.error().message, "UI element Play is hidden");
    auto missing = clickPoint(scene, "Nothing");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message, "no UI element named Nothing");
    b.object().setActive(true);
    auto at = clickPoint(scene, "Play");
    ASSERT_TRUE(at);
    EXPECT_EQ(*at, (Vec2{640, 360}));
    EXPECT_EQ(textOf(b.object()), std::nullopt);
    EXPECT_EQ(textOf(b.object().transform().find("Label")->object()), "Play");
}

TEST_F(UiTest, TopmostGraphicTakesThePointer) {
    Button& under = makeButton(*canvas, "Under", {0.5f, 0.5f}, {0, 0}, {200, 80}, "Under");
    int clicks = 0;
    under.onClick.add([&] { ++clicks; });
    // A later sibling draws over the button's left half; a second canvas with a higher order
    // draws over its right half, though it was made before the sibling.
    SceneObject& overlay = makeCanvas(scene, "Overlay", {1280, 720}, 5);
    makeImage(overlay, "Cover", {0.5f, 0.5f}, {50, 0}, {100, 80}, Color(0, 0, 0, 0.5f));
    makeImage(*canvas, "Shade", {0.5f, 0.5f}, {-50, 0}, {100, 80}, Color(0, 0, 0, 0.5f));

    auto* es = scene.findService<EventSystem>();
    ASSERT_TRUE(es);
    EXPECT_EQ(es->hit({600, 360})->object().name(), "Shade");
    EXPECT_EQ(es->hit({680, 360})->object().name(), "Cover");
    tap({600, 360});
    tap({680, 360});
    EXPECT_EQ(clicks, 0);
    // Texts do not catch the pointer unless asked: the label passes presses to its button.
    scene.find("Shade")->setActive(false);
    overlay.getComponent<Canvas>()->setEnabled(false);
    tap({640, 360});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, ASceneBoundHandlerIsSkippedOnceItsOwnerIsGone) {
    Button& b = makeButton(*canvas, "Ok", {0.5f, 0.5f}, {0, 0}, {200, 80}, "OK");
    SceneObject& screen = scene.createObject("Screen");
    auto& owner = screen.addComponent<Element>();
    int clicks = 0;
    b.onClick.add(owner, [&] { ++clicks; });
    tap({640, 360});
    scene.destroy(screen);
    driver.frame();
    tap({640, 360});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, SliderFollowsThePointerWithinItsRange) {
    // Track from x = 440 to 840 (the handle is as wide as the slider is high: 40).
    Slider& s = makeSlider(*canvas, "Music", {0.5f, 0.5f}, {0, 0}, {440, 40}, 0.5f);
    std::vector<float> seen;
    s.onValueChanged.add([&](float v) { seen.push_back(v); });

    dragPath({640, 360}, {740, 370}, 4);
    EXPECT_NEAR(s.value(), 0.75f, 1e-4f);
    EXPECT_FALSE(seen.empty());
    EXPECT_NEAR(seen.back(), 0.75f, 1e-4f);

    dragPath({740, 360}, {2000, 360}, 2);
    EXPECT_FLOAT_EQ(s.value(), 1.0f) << "clamped at the end";
    tap({440, 360});
    EXPECT_FLOAT_EQ(s.value(), 0.0f) << "a press on the track jumps there";

    s.minValue = 0;
    s.maxValue = 10;
    s.wholeNumbers = true;
    tap({440 + 400 * 0.78f, 360}); // 7.8 rounds to 8
    EXPECT_FLOAT_EQ(s.value(), 8.0f);
    size_t before = seen.size();
    s.setValueWithoutNotify(3);
    EXPECT_EQ(seen.size(), before);
    s.setValue(42);
    EXPECT_FLOAT_EQ(s.value(), 10.0f);
    EXPECT_EQ(seen.back(), 10.0f);
    s.interactable = false;
    tap({440, 360});
    EXPECT_FLOAT_EQ(s.value(), 10.0f);
}

struct DragProbe final : Component, DragHandler {
    int begins = 0, moves = 0, ends = 0;
    void onBeginDrag(const PointerEvent&) override { ++begins; }
    void onDrag(const PointerEvent&) override { ++moves; }
    void onEndDrag(const PointerEvent&) override { ++ends; }
};

TEST_F(UiTest, ScrollViewDragsGlidesAndSpringsBack) {
    // A 400 x 200 viewport over a 1200 x 200 strip that scrolls sideways only.
    ScrollView& sv = makeScrollView(*canvas, "Scroll", {0.5f, 0.5f}, {0, 0}, {400, 200}, {1200, 200}, true, false);
    sv.object().addComponent<Image>(); // the viewport's own background, under the content
    auto& probe = sv.object().addComponent<DragProbe>();
    Element& content = *sv.contentElement();
    Button& inside = makeButton(content.object(), "Item", {0, 1}, {100, -100}, {150, 100}, "Item");
    int clicks = 0;
    inside.onClick.add([&] { ++clicks; });

    // Slow drag left by 200, starting on the item, with a little vertical wobble: the content
    // follows on x only.
    driver.press({600, 330});
    driver.frame();
    for (int i = 1; i <= 20; ++i) {
        driver.move({600.0f - 10 * i, 330.0f + (i % 2) * 6});
        driver.frame();
    }
    EXPECT_NEAR(content.anchoredPosition.x, -200, 0.01f);
    EXPECT_EQ(content.anchoredPosition.y, 0);
    EXPECT_TRUE(sv.dragging());
    for (int i = 0; i < 10; ++i) driver.frame(); // hold still: the velocity fades
    driver.release();
    driver.frame();
    EXPECT_EQ(probe.begins, 1);
    EXPECT_EQ(probe.moves, 20);
    EXPECT_EQ(probe.ends, 1);
    EXPECT_EQ(clicks, 0) << "the drag took the click away from the item under the pointer";

    // A quick flick keeps going after the release and slows down.
    sv.stopMovement();
    float start = content.anchoredPosition.x;
    dragPath({740, 360}, {640, 360}, 2);
    driver.frames(5);
    float v1 = sv.velocity.x;
    EXPECT_LT(content.anchoredPosition.x, start - 100 - 20);
    EXPECT_LT(v1, 0);
    driver.frames(5);
    EXPECT_GT(sv.velocity.x, v1) << "inertia decays";

    // Pulled past the end, it springs back inside once let go.
    sv.velocity = {};
    content.anchoredPosition.x = -900;
    driver.frames(60);
    EXPECT_NEAR(content.anchoredPosition.x, -800, 0.5f);
    EXPECT_EQ(sv.velocity.x, 0);

    // Items scrolled out of the viewport are clipped: the pointer there hits nothing of them.
    content.anchoredPosition.x = 0;
    auto* es = scene.findService<EventSystem>();
    EXPECT_EQ(es->hit({560, 300})->object().name(), "Item");
    content.anchoredPosition.x = -500;
    EXPECT_EQ(es->hit({560, 300})->object().name(), "Scroll");
    EXPECT_EQ(es->hit({100, 360}), nullptr);
}

TEST_F(UiTest, DrawListFollowsTheHierarchyAndSkipsHiddenObjects) {
    Image& a = makeImage(*canvas, "A", {0.5f, 0.5f}, {0, 0}, {10, 10}, Color(1, 0, 0));
    makeImage(a.object(), "A1", {0.5f, 0.5f}, {0, 0}, {5, 5}, Color(0, 1, 0));
    Image& b = makeImage(*canvas, "B", {0.5f, 0.5f}, {0, 0}, {10, 10}, Color(0, 0, 1));
    auto colors = [&] {
        std::vector<Color> out;
        for (const DrawQuad& q : buildDrawList(scene)) out.push_back(q.color);
        return out;
    };
    EXPECT_EQ(colors(), (std::vector<Color>{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
    a.object().setActive(false);
    b.setEnabled(false);
    EXPECT_TRUE(colors().empty());
}

struct FaderProbe final : Component {
    TexturePtr black = Texture::solid(Color::black());
    float alpha = 0.5f;
    int clicks = 0;
    void onGUI() override {
        gui::GuiLayer& gui = gui::GuiLayer::of(scene());
        gui.setColor(gui.color().withAlpha(alpha));
        gui.drawTexture({0, 0, 1280, 720}, black);
        if (gui.button({0, 0, 100, 30}, "Start")) ++clicks;
    }
};

TEST_F(UiTest, GuiPassRecordsDrawsAndReportsButtonPresses) {
    gui::GuiLayer& layer = gui::attach(scene);
    auto& probe = scene.createObject("Fader").addComponent<FaderProbe>();
    driver.frame();
    ASSERT_EQ(layer.commands().size(), 2u);
    EXPECT_EQ(layer.commands()[0].kind, gui::Command::Kind::Texture);
    EXPECT_EQ(layer.commands()[0].tint, Color(1, 1, 1, 0.5f));
    EXPECT_EQ(layer.commands()[1].text, "Start");
    probe.alpha = 0.25f;
    driver.frame();
    EXPECT_EQ(layer.commands()[0].tint.a, 0.25f) << "the tint starts white each frame";

    tap({50, 15});
    EXPECT_EQ(probe.clicks, 1);
    tap({500, 15});
    dragPath({50, 15}, {500, 500}, 2);
    EXPECT_EQ(probe.clicks, 1);
}

} // namespace
} // namespace ct::ui
