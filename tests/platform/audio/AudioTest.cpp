#include "platform/audio/Audio.h"
#include "platform/audio/AudioMixer.h"
#include "tests/support/TestScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace ct {
namespace {

using test::TestScene;

// A flat clip of the given length, so the timings below read directly.
AudioClipPtr clipOf(double seconds) {
    return std::make_shared<const AudioClip>(
        "test", std::vector<float>(static_cast<size_t>(seconds * AudioClip::kSampleRate), 0.1f));
}

struct AudioFixture : ::testing::Test {
    TestScene t;
    SceneObject& obj = t.scene().createObject("Speaker");
    AudioSource& source = obj.addComponent<AudioSource>();
    AudioMixer& mixer() { return t.scene().service<AudioMixer>(); }
};

TEST(BuiltinClipTest, EveryNamedClipIsSharedAudibleAndBelowClipping) {
    for (const std::string& name : builtinClipNames()) {
        SCOPED_TRACE(name);
        AudioClipPtr clip = builtinClip(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip, builtinClip(name));
        EXPECT_EQ(clip->name(), name);
        EXPECT_GT(clip->length(), 0.02f);
        float peak = 0, biggestStep = 0;
        const auto& s = clip->samples();
        for (size_t i = 0; i < s.size(); ++i) {
            ASSERT_TRUE(std::isfinite(s[i]));
            peak = std::max(peak, std::abs(s[i]));
            if (i > 0) biggestStep = std::max(biggestStep, std::abs(s[i] - s[i - 1]));
        }
        EXPECT_GT(peak, 0.1f);
        EXPECT_LE(peak, 0.8f);
        if (name == "music" || name == "sizzle" || name == "tick") { // loops: no click at the seam
            EXPECT_LE(std::abs(s.front() - s.back()), biggestStep);
        }
    }
    EXPECT_GE(builtinClip("music")->length(), 8.0f);
    EXPECT_EQ(builtinClip("no such sound"), nullptr);
}

TEST_F(AudioFixture, PlaysForTheClipLengthInRealTimeThenStops) {
    t.scene().setTimeScale(0); // a paused game does not hold sounds back
    source.clip = clipOf(0.5);
    source.play();
    EXPECT_TRUE(source.isPlaying());
    t.stepSeconds(0.4);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 0.4, 0.03);
    EXPECT_EQ(mixer().voiceCount(), 1u);
    t.stepSeconds(0.12);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(mixer().voiceCount(), 0u);

    // Restarts; a clip assigned while one plays waits for the next play().
    source.play();
    t.stepSeconds(0.3);
    source.clip = clipOf(5);
    t.stepSeconds(0.3);
    EXPECT_FALSE(source.isPlaying());
    source.play();
    t.stepSeconds(1);
    EXPECT_TRUE(source.isPlaying());
}

TEST_F(AudioFixture, LoopedSourceKeepsPlayingUntilStopped) {
    source.clip = clipOf(0.2);
    source.loop = true;
    source.play();
    t.stepSeconds(3.1);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 0.1, 0.03);
    source.stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(mixer().voiceCount(), 0u);
}

TEST_F(AudioFixture, OneShotPlaysOverTheMainClipWithoutShowingInIsPlaying) {
    source.playOneShot(clipOf(0.5));
    EXPECT_FALSE(source.isPlaying());
    source.clip = clipOf(0.2);
    source.play();
    t.stepSeconds(0.3);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(mixer().voiceCount(), 1u); // the one-shot plays to its own end
    t.stepSeconds(0.3);
    EXPECT_EQ(mixer().voiceCount(), 0u);

    source.playOneShot(clipOf(1));
    source.stop();
    EXPECT_EQ(mixer().voiceCount(), 0u);
}

TEST_F(AudioFixture, PauseHoldsTheClipAndUnPauseGoesOnFromThere) {
    source.clip = clipOf(1);
    source.unPause(); // nothing to go on with
    EXPECT_FALSE(source.isPlaying());
    source.play();
    t.stepSeconds(0.5);
    source.pause();
    t.stepSeconds(2);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_NEAR(source.time(), 0.5, 0.03);
    source.unPause();
    EXPECT_TRUE(source.isPlaying());
    t.stepSeconds(0.4);
    EXPECT_TRUE(source.isPlaying());
    t.stepSeconds(0.12);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioFixture, GlobalVolumeMutesEverythingWhileSoundsRunOn) {
    source.clip = clipOf(1);
    source.volume = 0.5f;
    source.play();
    EXPECT_FLOAT_EQ(mixer().effectiveVolume(source), 0.5f);
    setGlobalVolume(t.scene(), 0); // the pause menu's mute
    t.stepSeconds(0.5);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_FLOAT_EQ(mixer().effectiveVolume(source), 0);
    setGlobalVolume(t.scene(), 1);
    EXPECT_FLOAT_EQ(mixer().effectiveVolume(source), 0.5f);
    EXPECT_NEAR(source.time(), 0.5, 0.03); // went on underneath, not restarted
    source.mute = true;
    EXPECT_FLOAT_EQ(mixer().effectiveVolume(source), 0);

    setGlobalVolume(t.scene(), 3);
    EXPECT_FLOAT_EQ(globalVolume(t.scene()), 1);
    setGlobalVolume(t.scene(), -1);
    EXPECT_FLOAT_EQ(globalVolume(t.scene()), 0);
    setGlobalVolume(t.scene(), NAN);
    EXPECT_FLOAT_EQ(globalVolume(t.scene()), 0);
    EXPECT_TRUE(t.log().contains("global volume: NaN refused"));
}

TEST_F(AudioFixture, SwitchingTheSourceOffStopsItsSound) {
    SceneObject& parent = t.scene().createObject("Parent");
    obj.transform().setParent(&parent.transform());
    const struct {
        const char* name;
        std::function<void(bool)> setOn;
    } ways[] = {
        {"component disabled", [&](bool on) { source.setEnabled(on); }},
        {"object deactivated", [&](bool on) { obj.setActive(on); }},
        {"parent deactivated", [&](bool on) { parent.setActive(on); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        source.clip = clipOf(1);
        source.loop = true;
        source.play();
        source.playOneShot(clipOf(1));
        way.setOn(false);
        EXPECT_FALSE(source.isPlaying());
        EXPECT_EQ(mixer().voiceCount(), 0u);
        source.play();
        EXPECT_FALSE(source.isPlaying());
        way.setOn(true);
        t.step();
        EXPECT_FALSE(source.isPlaying()); // coming back on does not resume
    }
    source.playOnAwake = true;
    obj.setActive(false);
    obj.setActive(true);
    EXPECT_TRUE(source.isPlaying());
}

// One device at a time: these run against SDL's dummy driver and close it again.
struct DeviceFixture : AudioFixture {
    AudioDevice device;
    void TearDown() override {
        device.close();
        unsetenv("SDL_AUDIODRIVER");
    }
};

TEST_F(DeviceFixture, PlaysThroughTheDummyDriver) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto opened = device.open();
    ASSERT_TRUE(opened) << opened.error().message;
    EXPECT_EQ(device.fallbackReason(), "");
    EXPECT_EQ(device.driver(), "dummy");
    mixer().attachDevice(&device);

    source.clip = builtinClip("sizzle");
    source.loop = true;
    source.volume = 0.5f;
    source.play();
    source.playOneShot(builtinClip("click"));
    EXPECT_EQ(device.soundingChannels(), 2);
    EXPECT_EQ(mixer().deviceVolume(source), 64);
    setGlobalVolume(t.scene(), 0.5f);
    EXPECT_EQ(mixer().deviceVolume(source), 32);
    source.volume = 1;
    t.step(); // field changes reach the device at the end of the frame
    EXPECT_EQ(mixer().deviceVolume(source), 64);

    t.stepSeconds(1);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(mixer().voiceCount(), 1u); // the click is over by the clock
    // The test clock outruns the device, so the click's channel may still be draining its tail.
    int sounding = device.soundingChannels();
    source.stop();
    EXPECT_EQ(device.soundingChannels(), sounding - 1);
    EXPECT_EQ(mixer().deviceVolume(source), -1);
    for (int i = 0; i < 40; ++i) source.playOneShot(builtinClip("pop")); // more than the first channels
    EXPECT_GE(device.soundingChannels(), 40);
    source.stop();
    EXPECT_LE(device.soundingChannels(), 1);
    EXPECT_FALSE(t.log().contains("audio:"));
}

// The device's owner may go first: the mixer is detached and its sources run on silently.
TEST_F(AudioFixture, AMixerOutlivesItsDevice) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    {
        AudioDevice device;
        ASSERT_TRUE(device.open());
        mixer().attachDevice(&device);
        source.clip = clipOf(2);
        source.loop = true;
        source.play();
        EXPECT_NE(mixer().deviceVolume(source), -1);
    }
    unsetenv("SDL_AUDIODRIVER");
    EXPECT_EQ(mixer().device(), nullptr);
    EXPECT_EQ(mixer().deviceVolume(source), -1);
    EXPECT_TRUE(source.isPlaying());
    source.volume = 0.5f;
    t.stepSeconds(0.5);
    source.stop();
    EXPECT_FALSE(source.isPlaying());
}

// The window opens the device after its first frame: what the first frame started (the music)
// is heard once the device comes, and a paused sound gets its channel there too.
TEST_F(DeviceFixture, SoundsUnderWayStartOnADeviceAttachedLater) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(device.open());
    source.clip = clipOf(2);
    source.volume = 0.5f;
    source.play();
    SceneObject& other = t.scene().createObject("Paused");
    AudioSource& paused = other.addComponent<AudioSource>();
    paused.clip = clipOf(2);
    paused.play();
    paused.pause();
    t.stepSeconds(0.5);
    EXPECT_EQ(mixer().deviceVolume(source), -1);

    mixer().attachDevice(&device);
    EXPECT_EQ(mixer().deviceVolume(source), 64);
    EXPECT_EQ(mixer().deviceVolume(paused), 128);
    EXPECT_EQ(device.soundingChannels(), 2);
    paused.unPause();
    t.stepSeconds(1.6); // the clock kept its time: both end 2 s after they began
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(paused.isPlaying());
    EXPECT_EQ(mixer().voiceCount(), 1u);
    EXPECT_FALSE(t.log().contains("audio:"));
}

TEST_F(DeviceFixture, FallsBackToTheDummyDriverWhenTheDefaultFails) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    ASSERT_TRUE(device.open());
    mixer().attachDevice(&device);
    EXPECT_EQ(device.driver(), "dummy");
    EXPECT_NE(device.fallbackReason().find("default audio driver failed"), std::string::npos)
        << device.fallbackReason();
    device.close();
    EXPECT_FALSE(device.isOpen());

    source.clip = clipOf(0.5); // closed again: silent, still timed
    source.play();
    EXPECT_EQ(mixer().deviceVolume(source), -1);
    t.stepSeconds(0.6);
    EXPECT_FALSE(source.isPlaying());
}

} // namespace
} // namespace ct
