// The music and sound managers: their singleton rule across loads of the first scene, the song
// loop and its operations, effects replacing each other, and the stored volumes at start.
#include "platform/scene/SceneList.h"
#include "shell/Manager_Music.h"
#include "shell/Manager_sound.h"
#include "tests/support/TestScene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ct {
namespace {

using test::TestScene;

// The sample count is the length times the sample rate, cut down to a whole number, so a clip's
// length is exact to within one sample. The tests look only at a clip's name and its length; the
// sine is there to give it samples.
AudioClipPtr tone(const char* name, double seconds) {
    std::vector<float> s(static_cast<size_t>(seconds * AudioClip::kSampleRate));
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.3f * std::sin(static_cast<float>(i) * 0.05f);
    return std::make_shared<const AudioClip>(name, std::move(s));
}

// There is no null check: the object must exist and carry an AudioSource, so callers pass one they
// have just created or one the first scene builds.
AudioSource& sourceOf(SceneObject* o) { return *o->getComponent<AudioSource>(); }
// A source can still hold its clip after it has stopped, so isPlaying() is asked first. "(silent)"
// stands both for a stopped source and for one without a clip.
std::string playing(AudioSource& s) { return s.isPlaying() && s.clip ? s.clip->name() : "(silent)"; }

// Both managers as the first scene builds them; a reload of that scene and a load of another one
// keep the first copies and their sound going, and leave no second copy behind.
TEST(ShellSingletonTest, FirstCopiesSurviveLoadsAndPlayOnWithoutARestart) {
    TestScene t(true);
    SceneList::of(t.scene()).loadNow("Game_loading1");
    t.stepSeconds(1.0);
    Manager_Music* music = Manager_Music::instance.get();
    Manager_sound* sound = Manager_sound::instance.get();
    ASSERT_NE(music, nullptr);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(&music->object(), t.find("Manager_Music"));
    EXPECT_EQ(&sound->object(), t.find("Manager_sound"));
    AudioSource& song = sourceOf(t.find("Manager_Music"));
    EXPECT_EQ(playing(song), "music");
    sound->winclip();

    // The first and third loads run the scene that builds the managers, so they would produce
    // second copies; the middle one goes to a scene where the first copies have to live on.
    for (const char* next : {"Game_loading1", "Game-tavo", "Game_loading1"}) {
        SCOPED_TRACE(next);
        // The position is taken just before the load. A song restarted by the load would report a
        // smaller time, so the strict comparison below tells playing on from starting again.
        float before = song.time();
        t.load(next);
        EXPECT_EQ(SceneList::of(t.scene()).activeName(), next);
        for (const char* name : {"Manager_Music", "Manager_sound", "PopupCanvas", "PopupPanel"})
            EXPECT_EQ(t.count(name), 1) << name;
        EXPECT_EQ(Manager_Music::instance.get(), music);
        EXPECT_EQ(Manager_sound::instance.get(), sound);
        EXPECT_EQ(playing(song), "music");
        EXPECT_GT(song.time(), before) << "the song went on, not from its start";
        t.step(3);
    }
}

// Members are built in the order they are declared: the scene first, then the object in it, then
// the source and the manager on that object. The references would dangle or fail to bind in
// another order.
struct MusicFixture : ::testing::Test {
    TestScene t;
    SceneObject& obj = t.scene().createObject("Manager_Music");
    AudioSource& source = obj.addComponent<AudioSource>();
    Manager_Music& music = obj.addComponent<Manager_Music>();
    // The list is filled before the first step. The three lengths differ so that a test can wait
    // just past one of them: 0.55 s for "song", 0.35 s for "stopwatch".
    MusicFixture() { music.songs = {tone("song", 0.5), tone("stopwatch", 0.3), tone("third", 0.4)}; }
};

TEST_F(MusicFixture, ASongThatEndsStartsAgainAndKeepsItsIndex) {
    t.step();
    EXPECT_EQ(playing(source), "song");
    // 0.55 s is 0.05 s past the end of the 0.5 s clip, so a restarted song stands near 0.05, under
    // the limit of 0.1 below.
    t.stepSeconds(0.55);
    EXPECT_EQ(playing(source), "song");
    EXPECT_LT(source.time(), 0.1f) << "from its beginning";
    EXPECT_EQ(music.currentSong, 0);
}

TEST_F(MusicFixture, ChangeMusicStepsThroughTheSongsAndWrapsAfterTheLast) {
    t.step();
    // Starting from index 0, the four calls go to 1, 2, back to 0 and then 1, which is why
    // currentSong ends at 1.
    for (const char* expected : {"stopwatch", "third", "song", "stopwatch"}) {
        music.changeMusic();
        EXPECT_EQ(playing(source), expected);
        t.step();
    }
    EXPECT_EQ(music.currentSong, 1);
}

TEST_F(MusicFixture, StopWatchAndBackgroundPlayOnceThenTheCurrentSongReturns) {
    // Index 2 is neither of the clips the two calls play ("stopwatch" is 1, "song" is 0). The
    // return to "third" therefore shows that currentSong decides what comes next and that the
    // calls leave it alone.
    music.currentSong = 2;
    t.step();
    music.StopWatchSound();
    EXPECT_EQ(playing(source), "stopwatch");
    t.stepSeconds(0.35);
    EXPECT_EQ(playing(source), "third");
    music.backgroundSound();
    EXPECT_EQ(playing(source), "song");
    t.stepSeconds(0.55);
    EXPECT_EQ(playing(source), "third");
    EXPECT_EQ(music.currentSong, 2);
}

TEST_F(MusicFixture, PauseSilencesUntilResumeRestartsTheCurrentSong) {
    // The song is 0.2 s in when it is paused. A resume that merely continued would report at least
    // 0.2, so the limit of 0.05 below proves a restart.
    t.stepSeconds(0.2);
    music.pauseMusic();
    // One second is twice the song's length, so the loop that restarts an ended song gets its
    // chance and must not take the pause for an end.
    t.stepSeconds(1.0);
    EXPECT_EQ(playing(source), "(silent)");
    music.resumeMusic();
    t.step();
    EXPECT_EQ(playing(source), "song");
    EXPECT_LT(source.time(), 0.05f);
}

TEST_F(MusicFixture, FewerThanTwoSongsNeitherCrashesNorPlaysTheMissingOne) {
    music.songs = {tone("only", 0.2)};
    t.step();
    // The stopwatch clip is the second in the list, which is absent here, so the song already
    // playing stays.
    music.StopWatchSound();
    EXPECT_EQ(playing(source), "only");
    music.changeMusic();
    EXPECT_EQ(playing(source), "only");
    // With an empty list there is no next index to wrap to. The 0.2 s clip runs out within the 0.3
    // s and nothing may follow it.
    music.songs.clear();
    music.changeMusic();
    t.stepSeconds(0.3);
    EXPECT_EQ(playing(source), "(silent)");
}

TEST(SoundManagerTest, AClickCutsOffTheWinJingle) {
    TestScene t;
    SceneObject& obj = t.scene().createObject("Manager_sound");
    AudioSource& source = obj.addComponent<AudioSource>();
    Manager_sound& sound = obj.addComponent<Manager_sound>();
    sound.win = builtinClip("win");
    sound.ButtonSound = builtinClip("click");
    sound.FootSteps = {builtinClip("footstep1"), builtinClip("footstep2")};
    t.step();
    sound.winclip();
    t.stepSeconds(0.3);
    EXPECT_EQ(playing(source), "win");
    sound.ButtonSoundClip();
    EXPECT_EQ(playing(source), "click");
    // 0.2 s outlasts the click, so what is heard now is whatever the source does after it.
    t.stepSeconds(0.2);
    EXPECT_EQ(playing(source), "(silent)") << "the jingle does not come back";
    sound.WalkingFootStepClip(); // an empty list plays nothing
    EXPECT_EQ(playing(source), "(silent)");
    sound.FootStepClip();
    // Either step is accepted, as the test does not fix which one is picked.
    EXPECT_TRUE(playing(source) == "footstep1" || playing(source) == "footstep2") << playing(source);
}

TEST(ShellSingletonTest, StoredVolumesAreAppliedWhenTheManagersStart) {
    struct Case {
        const char* name;
        bool stored;
        float music, sound;
        float expectMusic, expectSound;
    };
    // "muted" shows that a stored 0 counts as a value and not as a missing one. "out of range" is
    // clamped at both ends: 3 becomes 1 and -1 becomes 0. In "first run" the two stored columns
    // are not used.
    const Case cases[] = {
        {"turned down", true, 0.25f, 0.5f, 0.25f, 0.5f},
        {"muted", true, 0.0f, 0.0f, 0.0f, 0.0f},
        {"out of range", true, 3.0f, -1.0f, 1.0f, 0.0f},
        {"first run", false, 0, 0, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The managers live on through loads, so a shared scene would start them once for the
        // whole table; a scene of its own makes each case a fresh start.
        TestScene t(true);
        if (c.stored) {
            t.store().setInt("settingsDone2938455", 24179); // not a first run: the defaults stay unwritten
            t.store().setFloat("musicvolume", c.music);
            t.store().setFloat("soundvolume", c.sound);
        }
        // The store is filled before this load, because the managers apply the volumes when they
        // start.
        SceneList::of(t.scene()).loadNow("Game_loading1");
        t.step();
        EXPECT_FLOAT_EQ(sourceOf(t.find("Manager_Music")).volume, c.expectMusic);
        EXPECT_FLOAT_EQ(sourceOf(t.find("Manager_sound")).volume, c.expectSound);
    }
}

} // namespace
} // namespace ct
