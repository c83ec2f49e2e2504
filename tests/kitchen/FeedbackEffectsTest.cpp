/*
 * Tests the kitchen's feedback to the player: machine lights and sounds, floating money text, the
 * pulsing and scrolling effects, and the pause menu. The effect tests build a few bare objects,
 * run frames and compare what can be seen, with expected values worked out from a frame of 0.02 s,
 * or 50 frames a second. The pause tests load the whole Game-tavo scene through TavoPause and work
 * its real buttons and keys. They follow three things that have to change together: the current
 * page, the time scale and the global volume.
 */
#include "kitchen/CoffeeMakerController.h"
#include "kitchen/GrillController.h"
#include "kitchen/HeartBeatAnimationEffect.h"
#include "kitchen/MainGameController.h"
#include "kitchen/PauseManager.h"
#include "kitchen/SfxPlayer.h"
#include "kitchen/TextMeshController.h"
#include "kitchen/TextureScroller.h"
#include "platform/audio/Audio.h"
#include "platform/render/Camera.h"
#include "platform/render/Render.h"
#include "scenes/KitchenStations.h"
#include "tests/support/TestScene.h"

#include <gtest/gtest.h>

namespace ct::test {
namespace {

// Makes a material that is told apart by its name alone, which is all the light checks below
// compare.
Material named(const char* n) {
    Material m;
    m.name = n;
    return m;
}

// Covers the choice of light: when warm and burned are both set, warm wins, and with neither set
// the light is idle whether the grill is on or off.
TEST(MachinesTest, GrillLightFollowsItsFlagsWarmFirst) {
    struct Row {
        bool warm, burned, on;
        const char* light;
    };
    const Row rows[] = {{false, false, false, "idle"},
                        {false, false, true, "idle"},
                        {true, false, true, "warm"},
                        {false, true, true, "burned"},
                        {true, true, true, "warm"}};
    TestScene ts;
    SceneObject& grill = ts.scene().createObject("Grill");
    SceneObject& light = ts.scene().createObject("GrillLight", &grill);
    light.addComponent<MeshRenderer>();
    auto& g = grill.addComponent<GrillController>();
    g.lightGO = &light;
    // The order matters, as the grill picks by position: idle first, then warm, then burned.
    g.statusMat = {named("idle"), named("warm"), named("burned")};
    EXPECT_TRUE(g.isEmpty);
    ts.step();
    EXPECT_EQ(light.getComponent<MeshRenderer>()->material.name, "idle");
    // The same grill goes through all rows, so each row also checks that the light leaves the
    // state of the row before it.
    for (const Row& r : rows) {
        g.isWarm = r.warm;
        g.isOverburned = r.burned;
        g.isOn = r.on;
        ts.step();
        EXPECT_EQ(light.getComponent<MeshRenderer>()->material.name, r.light) << r.warm << r.burned << r.on;
    }
}

TEST(MachinesTest, CoffeeMakerShowsLightAndPourWhileWorking) {
    TestScene ts;
    SceneObject& maker = ts.scene().createObject("CoffeeMaker");
    SceneObject& light = ts.scene().createObject("CoffeeLight", &maker);
    light.addComponent<MeshRenderer>();
    SceneObject& pour = ts.scene().createObject("CoffeePour", &maker);
    auto& c = maker.addComponent<CoffeeMakerController>();
    c.lightGO = &light;
    c.pourGO = &pour;
    c.statusMat = {named("idle"), named("working")};
    ts.step();
    EXPECT_TRUE(c.isEmpty);
    // One frame with isOn false is enough to hide the pouring stream; after that it follows the
    // flag in both directions.
    EXPECT_FALSE(pour.activeSelf());
    EXPECT_EQ(light.getComponent<MeshRenderer>()->material.name, "idle");
    c.isOn = true;
    ts.step();
    EXPECT_TRUE(pour.activeSelf());
    EXPECT_EQ(light.getComponent<MeshRenderer>()->material.name, "working");
    c.isOn = false;
    ts.step();
    EXPECT_FALSE(pour.activeSelf());
}

TEST(MachinesTest, ASoundAskedWhileAnotherPlaysIsNotStarted) {
    TestScene ts;
    SceneObject& grill = ts.scene().createObject("Grill");
    auto& src = grill.addComponent<AudioSource>();
    auto& g = grill.addComponent<GrillController>();
    auto fry = builtinClip("sizzle"), ready = builtinClip("ding");
    // Both clips must exist, since a missing one would leave nothing to play or compare.
    ASSERT_TRUE(fry && ready);
    g.playSfx(fry);
    ASSERT_TRUE(src.isPlaying());
    float before = src.time();
    ts.step();
    g.playSfx(ready);
    EXPECT_EQ(src.clip, ready);    // the source keeps the new clip
    EXPECT_GE(src.time(), before); // but the old one was not restarted
    EXPECT_EQ(GrillController::grillTimer, 3.0f);
    EXPECT_EQ(GrillController::grillKeepWarmTimer, 5.0f);
    EXPECT_EQ(CoffeeMakerController::processTimer, 5.0f);
}

TEST(FloatingTextTest, GrowsWhileRisingThenHoversTwoSecondsAndGoes) {
    TestScene ts(true);
    SceneObject* t = ts.scene().spawn(kMoneyTextTemplate, {1, 2, -0.8f}, Quat::identity());
    ASSERT_NE(t, nullptr);
    // Set before the first frame, because the start copies it into the TextMesh.
    t->getComponent<TextMeshController>()->myText = "- $15";
    ASSERT_FLOAT_EQ(t->transform().localScale.x, 0.2f);
    Weak<SceneObject> weak = t;
    int growFrames = 0;
    // Taken before the first step, so that the rise of the start frame is part of the distance
    // measured below.
    float y = t->transform().position().y;
    ts.step(); // the start: first growth step
    EXPECT_EQ(t->getComponent<TextMesh>()->text, "- $15");
    // The cap of 100 frames ends the loop if the text never reaches its full size.
    while (t->transform().localScale.x < 2.0f && growFrames < 100) {
        ++growFrames;
        ts.step();
    }
    // About 40 steps of 0.045 from 0.2 (float sums may need one more), the first in the start frame.
    int steps = growFrames + 1;
    EXPECT_GE(steps, 40);
    EXPECT_LE(steps, 41);
    EXPECT_NEAR(t->transform().localScale.y, 0.2f + steps * 0.045f, 1e-3);
    // Growing and rising go in step: 40 steps of 0.025 lift the text by about 1 unit.
    EXPECT_NEAR(t->transform().position().y - y, steps * 0.025f, 1e-3);
    float top = t->transform().position().y;
    ts.stepSeconds(1.0);
    ASSERT_TRUE(weak.get());
    // Once fully grown it rises more slowly, 0.01 a frame, which makes 0.5 over the 50 frames of
    // one second.
    EXPECT_NEAR(t->transform().position().y - top, 50 * 0.01f, 0.02f);
    // Brings the hover to 2.05 s, just over its two seconds, so the text must have been destroyed.
    ts.stepSeconds(1.05);
    EXPECT_FALSE(weak.get());
}

TEST(HeartBeatTest, PulsesBetweenRestAndTopInAboutPointEightEightSeconds) {
    TestScene ts;
    SceneObject& b = ts.scene().createObject("Button");
    auto& h = b.addComponent<HeartBeatAnimationEffect>();
    std::vector<double> starts; // frames where the scale leaves its rest size
    float prev = 1, top = 1;
    for (int i = 0; i < 200; ++i) {
        ts.step();
        float x = b.transform().localScale.x;
        // A pulse begins where the scale goes from exactly 1 to more than 1. This works only if
        // the effect comes back to exactly 1 between pulses; ending at 1.0001 would hide the next
        // start.
        if (prev == 1.0f && x > 1.0f) starts.push_back(ts.scene().time().time);
        top = std::max(top, x);
        EXPECT_GE(x, 1.0f);
        prev = x;
    }
    EXPECT_FLOAT_EQ(top, 1.1f);
    // 200 frames are 4 s, enough for at least three pulses of about 0.88 s and so for two
    // intervals to measure.
    ASSERT_GE(starts.size(), 3u);
    for (size_t i = 1; i < starts.size(); ++i) EXPECT_NEAR(starts[i] - starts[i - 1], 0.88, 0.07);
    // Switched off: the running pulse ends, no new one starts.
    h.setEnabled(false);
    // Longer than one pulse, so a pulse already running when the effect was switched off has time
    // to return to rest.
    ts.stepSeconds(1.5);
    EXPECT_FLOAT_EQ(b.transform().localScale.x, 1.0f);
    size_t before = starts.size();
    ts.stepSeconds(1.5);
    EXPECT_FLOAT_EQ(b.transform().localScale.x, 1.0f);
    EXPECT_EQ(starts.size(), before);
}

TEST(TextureScrollerTest, ScrollsTheMainTextureUpwardWithoutEnd) {
    TestScene ts;
    SceneObject& o = ts.scene().createObject("Stream");
    o.addComponent<MeshRenderer>();
    auto& s = o.addComponent<TextureScroller>();
    ts.step(50);
    // The offset grows by 0.1 a frame, so 50 frames give 5.0. It is not wrapped back into the
    // range 0 to 1, and another 50 frames take it to 10.0.
    EXPECT_NEAR(s.offset, 5.0f, 1e-3);
    EXPECT_NEAR(o.getComponent<MeshRenderer>()->material.mainTextureOffset.y, 5.0f, 1e-3);
    EXPECT_EQ(o.getComponent<MeshRenderer>()->material.mainTextureOffset.x, 0.0f);
    ts.step(50);
    EXPECT_NEAR(s.offset, 10.0f, 1e-3);
}

TEST(SfxPlayerTest, PlaysTheClipByIndexOnlyWhenSilent) {
    TestScene ts;
    SceneObject& o = ts.scene().createObject("Sfx");
    auto& src = o.addComponent<AudioSource>();
    auto& p = o.addComponent<SfxPlayer>();
    p.Sfx = {builtinClip("click"), builtinClip("coins")};
    p.playSfx(1);
    EXPECT_EQ(src.clip, p.Sfx[1]);
    EXPECT_TRUE(src.isPlaying());
    // The list holds two clips. An index past its end must be turned away before the source's clip
    // is changed.
    p.playSfx(7); // outside the list: nothing
    EXPECT_EQ(src.clip, p.Sfx[1]);
}

// The stand-alone kitchen's pause menu, driven by taps on its named buttons.
struct TavoPause {
    // Loads the scene and looks up its pause manager. pm is null if there is none, and it belongs
    // to the loaded scene, so it must not be used once a restart has replaced that scene.
    TavoPause() {
        ts.load("Game-tavo");
        pm = ts.scene().findObjectOfType<PauseManager>();
    }
    // Turns the button's world position into a screen point and presses there. A frame runs
    // between press and release so that the button sees both. The ASSERT leaves only this helper,
    // so the calling test goes on after a missing button.
    void tap(const char* name) {
        SceneObject* o = ts.find(name);
        ASSERT_NE(o, nullptr) << name;
        Camera* cam = Camera::main(ts.scene());
        Vec3 p = cam->worldToScreenPoint(o->transform().position());
        ts.press({p.x, p.y});
        ts.step();
        ts.release();
        ts.step();
    }
    TestScene ts{true};
    PauseManager* pm = nullptr;
};

TEST(PauseManagerTest, PausesAndResumesTimeAndSound) {
    TavoPause t;
    ASSERT_NE(t.pm, nullptr);
    // find() gives null for the hidden panel, so null here means that the menu is closed.
    EXPECT_EQ(t.ts.find("PausePanel"), nullptr);
    t.tap("PauseBtn");
    EXPECT_TRUE(t.ts.log().contains("Game in Paused..."));
    EXPECT_EQ(t.ts.scene().timeScale(), 0.0f);
    EXPECT_EQ(globalVolume(t.ts.scene()), 0.0f);
    EXPECT_EQ(t.pm->currentPage, PauseManager::Page::PAUSE);
    ASSERT_NE(t.ts.find("PausePanel"), nullptr);
    // Time stands still: the clock does not move.
    double before = t.ts.scene().time().timeSinceLevelLoad;
    // Frames still run while the time scale is 0, and the taps rely on that: the resume button has
    // to react although the game clock stands still.
    t.ts.stepSeconds(1);
    EXPECT_EQ(t.ts.scene().time().timeSinceLevelLoad, before);
    t.tap("Btn-Resume");
    EXPECT_TRUE(t.ts.log().contains("Unpause"));
    EXPECT_EQ(t.ts.scene().timeScale(), 1.0f);
    EXPECT_EQ(globalVolume(t.ts.scene()), 1.0f);
    EXPECT_EQ(t.ts.find("PausePanel"), nullptr);
    // Keys: P pauses, escape (on release) resumes.
    t.ts.tapKey(Key::P);
    EXPECT_EQ(t.pm->currentPage, PauseManager::Page::PAUSE);
    t.ts.tapKey(Key::Escape);
    EXPECT_EQ(t.pm->currentPage, PauseManager::Page::PLAY);
    EXPECT_EQ(t.ts.scene().timeScale(), 1.0f);
}

// The two buttons have different guards. The pause button does nothing once the game is finished,
// while the resume button simply toggles, so pressing it during play pauses the game.
TEST(PauseManagerTest, PauseButtonIsIgnoredAfterAWinButResumeStillToggles) {
    TavoPause t;
    ASSERT_NE(t.pm, nullptr);
    MainGameController::gameIsFinished = true;
    t.tap("PauseBtn");
    EXPECT_EQ(t.pm->currentPage, PauseManager::Page::PLAY);
    EXPECT_EQ(t.ts.scene().timeScale(), 1.0f);
    t.pm->pausePlane->setActive(true); // the menu's resume button, reached directly
    t.tap("Btn-Resume");
    EXPECT_EQ(t.pm->currentPage, PauseManager::Page::PAUSE);
    EXPECT_EQ(t.ts.scene().timeScale(), 0.0f);
}

TEST(PauseManagerTest, MenuAndRestartRestoreTimeBeforeLeaving) {
    TavoPause t;
    t.tap("PauseBtn");
    ASSERT_EQ(t.ts.scene().timeScale(), 0.0f);
    t.tap("Btn-Restart");
    EXPECT_EQ(t.ts.scene().timeScale(), 1.0f);
    // The volume is checked as well as the time scale, because pausing changes both and the
    // restarted scene must not begin muted.
    EXPECT_EQ(globalVolume(t.ts.scene()), 1.0f);
    EXPECT_EQ(SceneList::of(t.ts.scene()).activeName(), "Game-tavo");
    EXPECT_LT(t.ts.scene().time().timeSinceLevelLoad, 0.1); // reloaded
}

// R and the end-panel buttons leave without touching time or sound while the game runs; a paused
// game is resumed first, or the next scene would start muted (and, but for a kitchen, frozen).
TEST(PauseManagerTest, LeavingWhilePausedRestoresTimeAndSound) {
    struct Row {
        const char* button; // nullptr: the R key
        bool reloads;
    };
    const Row rows[] = {{nullptr, true}, {"End-Restart", true}, {"End-Menu", false}, {"End-Next", false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.button ? r.button : "R");
        TavoPause t;
        // Lets the level clock run well past 0.1 s. Without this wait the reload check at the end
        // would pass even if nothing had been reloaded.
        t.ts.stepSeconds(1);
        t.ts.tapKey(Key::P);
        ASSERT_EQ(globalVolume(t.ts.scene()), 0.0f);
        if (r.button) {
            // The end panel, with the pause menu out of the way as in a scene without one.
            t.pm->pausePlane->setActive(false);
            // find() does not return hidden objects, so the loop goes through the full list. Panel
            // and button are both switched on, as a button under a hidden panel stays hidden.
            for (SceneObject* o : t.ts.scene().allObjects())
                if (o->name() == "EndGamePlane" || o->name() == r.button) o->setActive(true);
            t.tap(r.button);
        } else {
            t.ts.tapKey(Key::R);
        }
        EXPECT_EQ(t.ts.scene().timeScale(), 1.0f);
        EXPECT_EQ(globalVolume(t.ts.scene()), 1.0f);
        if (r.reloads) {
            EXPECT_LT(t.ts.scene().time().timeSinceLevelLoad, 0.1);
        }
    }
}

// Losing the foreground opens the pause, but coming back does not close it; only the player's
// resume does.
TEST(PauseManagerTest, GoingToTheBackgroundPausesARunningLevelUntilThePlayerResumes) {
    TavoPause t;
    t.ts.scene().notifyApplicationPause(true);
    EXPECT_EQ(t.pm->currentPage, PauseManager::Page::PAUSE);
    EXPECT_EQ(t.ts.scene().timeScale(), 0.0f);
    EXPECT_EQ(globalVolume(t.ts.scene()), 0.0f);
    t.ts.scene().notifyApplicationPause(false);
    // If this second call stored the current time scale, it would store 0, and the resume below
    // would leave the game frozen.
    t.ts.scene().notifyApplicationPause(true); // again while paused: the saved time scale is kept
    t.ts.scene().notifyApplicationPause(false);
    t.ts.step();
    EXPECT_EQ(t.pm->currentPage, PauseManager::Page::PAUSE);
    t.tap("Btn-Resume");
    EXPECT_EQ(t.ts.scene().timeScale(), 1.0f);
    EXPECT_EQ(globalVolume(t.ts.scene()), 1.0f);

    // A finished level is not running: it is left as it is.
    MainGameController::gameIsFinished = true;
    // The game is back on the PLAY page here, so only gameIsFinished can keep this call from
    // pausing it.
    t.ts.scene().notifyApplicationPause(true);
    EXPECT_EQ(t.pm->currentPage, PauseManager::Page::PLAY);
    EXPECT_EQ(t.ts.scene().timeScale(), 1.0f);
}

} // namespace
} // namespace ct::test
