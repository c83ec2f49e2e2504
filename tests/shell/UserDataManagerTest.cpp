/*
 * Checks what the first scene writes into the settings store when the game starts. The tests share
 * one pattern: prepare the store, launch the first scene, then read the keys back. Two marker
 * keys, "LevelStatus" and "settingsDone2938455", tell whether the locks and the other settings
 * were written before. A missing marker may fill in absent keys but must not overwrite present
 * ones. The last test loads the scene again and expects the second manager to leave without
 * touching the store.
 */
#include "shell/UserDataManager.h"
#include "platform/scene/SceneList.h"
#include "tests/support/TestScene.h"

#include <gtest/gtest.h>

namespace ct {
namespace {

using test::TestScene;

void launch(TestScene& t) {
    SceneList::of(t.scene()).loadNow("Game_loading1");
    t.step();
}

std::string level(int n) { return "level" + std::to_string(n); }
std::string levelTime(int n) { return "level" + std::to_string(n) + "time"; }

TEST(UserDataManagerTest, FreshInstallWritesEveryFirstRunKey) {
    TestScene t(true);
    launch(t);
    SettingsStore& s = t.store();
    EXPECT_TRUE(s.hasKey("LevelStatus"));
    EXPECT_EQ(s.getInt("settingsDone2938455"), 24179);
    EXPECT_EQ(s.getInt("t_mode"), 1);
    EXPECT_FLOAT_EQ(s.getFloat("musicvolume"), 1.0f);
    EXPECT_FLOAT_EQ(s.getFloat("soundvolume"), 1.0f);
    const float times[] = {280, 300, 300, 300, 300, 380, 380, 380, 350, 350, 340, 340, 340, 320, 300};
    // A lock of 0 means open and 1 locked, so only level 1 starts open. The default of -1 keeps a
    // missing key from passing as an open level.
    for (int n = 1; n <= 15; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(s.getInt(level(n), -1), n == 1 ? 0 : 1);
        EXPECT_FLOAT_EQ(s.getFloat(levelTime(n)), times[n - 1]);
    }
    // 2 markers, then the tutorial step and the two volumes, then a lock and a time for each of 15
    // levels.
    EXPECT_EQ(s.keys().size(), 2u + 3u + 30u) << "nothing else is written";
    EXPECT_FALSE(s.hasKey("level16"));
}

// A marker lost alone (a store row that could not be read) brings back only the keys that are
// missing: the player's levels, volume and tutorial step stay.
TEST(UserDataManagerTest, ALostMarkerFillsOnlyMissingKeys) {
    struct Case {
        const char* name;
        bool hasLevelStatus, hasSettingsDone;
    };
    const Case cases[] = {
        {"second launch", true, true},
        {"settings marker only", false, true},
        {"level marker only", true, false},
        {"neither marker", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestScene t(true);
        SettingsStore& s = t.store();
        // A player who finished levels 1 to 3, turned the music down and saw the tutorial.
        for (int n = 1; n <= 15; ++n) s.setInt(level(n), n <= 4 ? 0 : 1);
        s.setFloat("musicvolume", 0.25f);
        s.setInt("t_mode", 4);
        // Differs from the default of 300, so an overwrite would show.
        s.setFloat("level2time", 123.0f);
        if (c.hasLevelStatus) s.setInt("LevelStatus", 7);
        if (c.hasSettingsDone) s.setInt("settingsDone2938455", 24179);
        launch(t);
        EXPECT_EQ(s.getInt("level3"), 0);
        EXPECT_EQ(s.getInt("level4"), 0);
        EXPECT_FLOAT_EQ(s.getFloat("musicvolume"), 0.25f);
        EXPECT_EQ(s.getInt("t_mode"), 4);
        EXPECT_FLOAT_EQ(s.getFloat("level2time"), 123.0f);
        // level3time was left out on purpose. With the settings marker present nothing fills it
        // and the read falls back to 0; without the marker the default of 300 is written.
        EXPECT_FLOAT_EQ(s.getFloat("level3time"), c.hasSettingsDone ? 0.0f : 300.0f) << "missing keys are filled";
        EXPECT_TRUE(s.hasKey("LevelStatus"));
        EXPECT_TRUE(s.hasKey("settingsDone2938455"));
    }
}

TEST(UserDataManagerTest, ASecondCopyRemovesItselfAndChangesNothing) {
    TestScene t(true);
    launch(t);
    ASSERT_NE(UserDataManager::instance.get(), nullptr);
    UserDataManager* first = UserDataManager::instance.get();
    t.store().deleteKey("LevelStatus"); // a live copy would rewrite the locks if it ran again
    // Level 2 is opened by hand: a rewrite of the locks would set it back to 1.
    t.store().setInt("level2", 0);
    SceneList::of(t.scene()).load("Game_loading1");
    t.step(3);
    EXPECT_EQ(UserDataManager::instance.get(), first);
    EXPECT_EQ(t.scene().findObjectsOfType<UserDataManager>().size(), 1u);
    EXPECT_FALSE(t.store().hasKey("LevelStatus"));
    EXPECT_EQ(t.store().getInt("level2"), 0);
}

} // namespace
} // namespace ct
