// The window backend behind the Backend seam: a play script drives it as it drives the headless
// one, the scene's sound plays on the device it opened, and it lets go of both when it goes.
#include "platform/backend/sdl/WindowBackend.h"
#include "app/PlayScript.h"
#include "app/ScriptHooks.h"
#include "platform/audio/AudioMixer.h"
#include "tests/platform/sdl/Xvfb.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestScene.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace ct {
namespace {

class WindowBackendTest : public test::WindowTest {};

TEST_F(WindowBackendTest, APlayScriptDrivesTheWindowAndItsSound) {
    if (!displayUp()) GTEST_SKIP() << whyNoDisplay();
    test::TestScene ts{true};
    ts.load("Game-tavo");
    TempDir dir;
    {
        WindowBackend host(ts.scene());
        auto opened = host.open(windowConfig());
        ASSERT_TRUE(opened) << opened.error().message;
        auto audio = host.openAudio();
        ASSERT_TRUE(audio) << audio.error().message;
        ASSERT_NE(host.audioDevice(), nullptr);
        // SDL's dummy driver (the window tests' own) plays nothing, so nothing is sent to it.
        const bool dummy = host.audioDevice()->driver() == "dummy";
        EXPECT_EQ(ts.scene().service<AudioMixer>().device(), dummy ? nullptr : host.audioDevice());

        PlayScript script;
        ASSERT_TRUE(script.loadText("frames 5\ndrag @Dispenser-1 @ServerPlate\nframes 2\nexpect shown @BottomBun\n"));
        auto played = script.run(host, gameScriptHooks());
        ASSERT_TRUE(played) << played.error().message;
        if (dummy)
            for (const std::string& name : builtinClipNames()) {
                SCOPED_TRACE(name);
                EXPECT_FALSE(builtinClip(name)->made()) << "a clip nobody can hear was synthesised";
            }

        auto shot = host.saveScreenshot((dir / "shot.png").string());
        ASSERT_TRUE(shot) << shot.error().message;
        EXPECT_GT(std::filesystem::file_size(dir / "shot.png"), 1000u);
    }
    EXPECT_EQ(ts.scene().service<AudioMixer>().device(), nullptr) << "the mixer plays silent once the window goes";
    ts.step(3); // sources still run on the clock
}

// A machine whose sound driver fails: the libraries' own complaints while the driver is probed
// stay off the terminal; the backend falls back to the silent driver and says so. Opened in the
// background (as the app does after its first frame), frames go on meanwhile and a later one
// finishes the opening and logs the fallback.
TEST_F(WindowBackendTest, AFailingSoundDriverIsProbedQuietly) {
    if (!displayUp()) GTEST_SKIP() << whyNoDisplay();
    std::string driver = std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "";
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("ALSA_CONFIG_PATH", "/nonexistent/alsa.conf", 1); // makes the sound library complain
    for (bool background : {false, true}) {
        SCOPED_TRACE(background ? "in the background" : "at once");
        test::TestScene ts{true};
        WindowBackend host(ts.scene());
        ASSERT_TRUE(host.open(windowConfig()));
        testing::internal::CaptureStderr();
        if (background) {
            host.openAudioInBackground();
            EXPECT_EQ(host.audioDevice(), nullptr); // not the caller's until a frame finished it
            for (int i = 0; i < 500 && !host.audioDevice(); ++i) host.frame();
        } else {
            auto audio = host.openAudio();
            ASSERT_TRUE(audio) << audio.error().message;
        }
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, "");
        ASSERT_NE(host.audioDevice(), nullptr);
        EXPECT_NE(host.audioDevice()->fallbackReason().find("using the dummy driver"), std::string::npos);
        EXPECT_EQ(ts.log().contains("Sound: default audio driver failed"), background);
    }
    unsetenv("ALSA_CONFIG_PATH");
    setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
}

} // namespace
} // namespace ct
