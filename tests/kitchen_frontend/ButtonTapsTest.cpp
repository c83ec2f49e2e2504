// The shared tap recognition and bounce of the kitchen family's screens.
#include "kitchen_frontend/ButtonTaps.h"
#include "platform/input/Input.h"
#include "tests/support/TestScene.h"

#include <gtest/gtest.h>

#include <optional>

namespace ct::test {
namespace {

// One frame of pointer input and the answers both readers must give for it. An empty touch means
// that no touch is put into the frame, and an empty released or pressed means that no point may be
// reported.
struct PointerRow {
    const char* name;
    std::optional<TouchPhase> touch; // touch 0 at (10, 20) in this phase
    bool mouseDown, mouseUp;         // mouse at (30, 40)
    std::optional<Vec2> released, pressed;
};

TEST(ButtonTapsTest, ScreensActOnTheReleaseAndTheBackButtonOnThePress) {
    const PointerRow rows[] = {
        {"touch ended", TouchPhase::Ended, false, false, Vec2{10, 20}, std::nullopt},
        {"touch began", TouchPhase::Began, false, false, std::nullopt, Vec2{10, 20}},
        {"touch held", TouchPhase::Stationary, false, false, std::nullopt, std::nullopt},
        {"touch moved", TouchPhase::Moved, false, false, std::nullopt, std::nullopt},
        {"mouse up", std::nullopt, false, true, Vec2{30, 40}, std::nullopt},
        {"mouse down", std::nullopt, true, false, std::nullopt, Vec2{30, 40}},
        {"nothing", std::nullopt, false, false, std::nullopt, std::nullopt},
        // A touch drives the mouse as well; the touch's point wins, one tap is one point.
        {"touch and mouse up", TouchPhase::Ended, false, true, Vec2{10, 20}, std::nullopt},
        // A held touch hides nothing: the mouse released in this frame still taps.
        {"held touch, mouse up", TouchPhase::Stationary, false, true, Vec2{30, 40}, std::nullopt},
    };
    for (const PointerRow& row : rows) {
        SCOPED_TRACE(row.name);
        Input in;
        // The touch and the mouse sit at different points, so the returned point also tells which
        // device it was taken from.
        if (row.touch) in.touches.push_back({0, *row.touch, {10, 20}, {}});
        in.mousePosition = {30, 40};
        in.mouseDown[0] = row.mouseDown;
        in.mouseUp[0] = row.mouseUp;
        auto released = taps::releasedAt(in), pressed = taps::pressedAt(in);
        // Asserted before the points are compared: once both sides agree on having a value,
        // dereferencing the row's optional below is sound.
        ASSERT_EQ(released.has_value(), row.released.has_value());
        ASSERT_EQ(pressed.has_value(), row.pressed.has_value());
        if (released) {
            EXPECT_EQ(*released, *row.released);
        }
        if (pressed) {
            EXPECT_EQ(*pressed, *row.pressed);
        }
    }
}

class Bouncer final : public Component {
public:
    bool canTap = true;
    // The gate is a pointer into this component, which also runs the routine. Ungated, the routine
    // gets a null pointer and canTap stays true throughout.
    void bounce(bool gated) { startRoutine(taps::animateButton(&object(), 9, gated ? &canTap : nullptr)); }
};

TEST(ButtonTapsTest, BounceGrowsTenPercentAndBackInAboutAFifthOfASecondLeavingZ) {
    for (bool gated : {true, false}) {
        SCOPED_TRACE(gated ? "gated owner" : "ungated owner");
        TestScene t;
        SceneObject& b = t.scene().createObject("Button-01");
        // The three sizes differ, so the loop can tell that x and y grow in step (y / x stays 0.5)
        // while z keeps its own 0.5.
        b.transform().localScale = {2, 1, 0.5f};
        auto& owner = b.addComponent<Bouncer>();
        t.step();
        owner.bounce(gated);
        // Checked before any further step: the gate must already be shut when bounce returns, or a
        // second tap in the same frame would get through.
        EXPECT_EQ(owner.canTap, !gated);
        float top = 0;
        double topAt = 0, doneAt = -1;
        for (int i = 1; i <= 30; ++i) {
            t.step();
            Vec3 s = b.transform().localScale;
            EXPECT_FLOAT_EQ(s.z, 0.5f);
            EXPECT_NEAR(s.y / s.x, 0.5f, 1e-5f);
            // The strict comparison keeps the first step at which the peak is reached. Steps are
            // 0.02 s, so a peak first seen at step 5 gives 0.10 s.
            if (s.x > top) top = s.x, topAt = i * 0.02;
            if (doneAt < 0 && gated && owner.canTap) doneAt = i * 0.02;
            // Without a gate the only sign of the end is x being exactly 2 again. The first two
            // steps are skipped because the scale may not have left its starting value yet.
            if (doneAt < 0 && !gated && i > 2 && s.x == 2.0f) doneAt = i * 0.02;
        }
        EXPECT_FLOAT_EQ(top, 2.2f);
        EXPECT_NEAR(topAt, 0.11, 0.03);
        EXPECT_NEAR(doneAt, 0.22, 0.04);
        EXPECT_TRUE(owner.canTap);
        expectNear(b.transform().localScale, {2, 1, 0.5f});
    }
}

} // namespace
} // namespace ct::test
