// The kitchen level's ways out into the kitchen family's screens: the end panel after a career
// level and the pause menu.
#include "app/Autoplay.h"
#include "kitchen/MainGameController.h"
#include "tests/kitchen_frontend/FrontendFixture.h"

#include <gtest/gtest.h>

namespace ct::test {
namespace {

// Checks that each exit button of a kitchen level opens its scene and that time runs at normal
// speed afterwards. Each row gets a fresh fixture and stores the career settings before Game-tavo
// loads. It then reaches its button by one of two ways: a tap on the pause button, which stops
// time, or an autoplay run that wins the level and brings up the end panel.
TEST(KitchenLinksTest, EndPanelAndPauseMenuLeadToTheMapAndTheMenu) {
    struct Row {
        const char* button;
        bool viaPause;
        const char* scene;
    };
    const Row rows[] = {{"End-Next", false, "LevelSelection-tavo"},
                        {"End-Menu", false, "Menu-tavo"},
                        {"Btn-Menu", true, "Menu-tavo"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button);
        FrontendFixture f;
        SettingsStore& s = f.t.store();
        s.setString("gameMode", "CAREER");
        s.setInt("careerLevelID", 1);
        s.setInt("careerGoalBallance", 200);
        s.setInt("careerAvailableTime", 120);
        s.setInt("canUseCandy", 1);
        f.t.load("Game-tavo");
        if (row.viaPause) {
            f.t.stepSeconds(1);
            f.tap("PauseBtn");
            ASSERT_FLOAT_EQ(f.t.scene().timeScale(), 0);
        } else {
            ASSERT_TRUE(startAutoplay(f.t.scene()));
            // Allows 6000 frames, which at 0.02 s each is 120 s, the same as careerAvailableTime
            // above.
            for (int i = 0; i < 120 * 50 && !MainGameController::gameIsFinished; ++i) f.t.step();
            ASSERT_TRUE(f.t.log().contains("Wow, You beat the level! :)"));
            f.t.step(5);
        }
        f.tap(row.button);
        EXPECT_TRUE(f.runUntilScene(row.scene, 0.2));
        EXPECT_FLOAT_EQ(f.t.scene().timeScale(), 1);
    }
}

} // namespace
} // namespace ct::test
