// The rating schedule on the injectable clock: when the request shows, what it stores, and the
// mended rules (the menu counts the whole time since the last request; the date is written in one
// invariant form and read in the old culture form too; an unreadable date restarts the clock).
#include "shell/RatingManager.h"
#include "platform/scene/SceneList.h"
#include "shell/LocalDateTime.h"
#include "tests/support/TestScene.h"

#include <gtest/gtest.h>

#include <regex>

namespace ct {
namespace {

using namespace std::chrono_literals;
using test::TestScene;

// Says which of the RatingManager's scene indices is made to match the active scene. Other sets
// none of them.
enum class At { Menu, Complete, Failed, Other };

struct RatingFixture : ::testing::Test {
    TestScene t{true};
    void SetUp() override {
        SceneList::of(t.scene()).loadNow("Game_loading1");
        t.step();
    }
    // A scene start with a RatingManager whose given index is the active scene's; true when the
    // request showed.
    bool arrive(At at) {
        // The panel is looked up and hidden before the manager exists, so the value returned
        // speaks of this arrival and not of a request left open by an earlier one. The popup must
        // exist, as the pointer is not checked.
        SceneObject* panel = panelObject();
        panel->setActive(false);
        SceneObject& o = t.scene().createObject("RatingManager");
        RatingManager& r = o.addComponent<RatingManager>();
        // The active scene plays the menu or an end screen by having its own index written into
        // the manager, so no other scene has to be loaded. The index is set before the first step,
        // ahead of the manager's check.
        const int here = SceneList::of(t.scene()).activeIndex();
        if (at == At::Menu) r.MenuSceneIndex = here;
        if (at == At::Complete) r.LevelCompleteSceneIndex = here;
        if (at == At::Failed) r.LevelFailedSceneIndex = here;
        t.step();
        t.scene().destroy(o);
        // One more step lets the destruction take effect, so that the next arrival does not meet
        // the old manager.
        t.step();
        return panel->activeSelf();
    }
    // Walks the full object list, because find() does not return the panel while it is hidden.
    SceneObject* panelObject() {
        for (SceneObject* o : t.scene().allObjects())
            if (o->name() == "PopupPanel") return o;
        return nullptr;
    }
    // The clock was last reset `ago` before now.
    void lastRequest(std::chrono::system_clock::duration ago) {
        // Marks the first run as over. Without it the manager would start the clock anew instead
        // of reading the date stored next.
        t.store().setInt("GettingFirstInstance", 1);
        t.store().setString("oldDateTime", formatLocalDateTime(t.clock().now() - ago));
    }
    std::string stored() { return t.store().getString("oldDateTime"); }
    std::string nowText() { return formatLocalDateTime(t.clock().now()); }
};

TEST_F(RatingFixture, FirstRunStartsTheClockAndOnlyTheEndScenesAsk) {
    // The first pass starts the clock; the second finds it started, with no time gone by. Neither
    // shows the request.
    for (At at : {At::Menu, At::Other}) {
        EXPECT_FALSE(arrive(at));
        EXPECT_EQ(t.store().getInt("GettingFirstInstance"), 1);
        EXPECT_EQ(stored(), nowText());
    }
    // 30 s is far below the menu's five minutes, so the request that follows comes from the end
    // scene's own rule.
    t.clock().advance(30s);
    EXPECT_TRUE(arrive(At::Complete));
    EXPECT_EQ(stored(), nowText()) << "a shown request resets the clock";
    t.clock().advance(40s);
    EXPECT_FALSE(arrive(At::Menu)) << "within a minute of the last request";
    // Now 41 s after the last request, and the refused menu visit in between has not changed that.
    // The "failed" scene below even asks directly after another request.
    t.clock().advance(1s);
    EXPECT_TRUE(arrive(At::Complete)) << "however little time passed";
    EXPECT_TRUE(arrive(At::Failed));
}

TEST_F(RatingFixture, TheMenuAsksOnceFiveMinutesHavePassedInTotal) {
    struct Case {
        std::chrono::seconds ago;
        bool due;
    };
    // 299 s is refused and 300 s is due, so the limit is inclusive. The long gaps check that the
    // total counts: 62 minutes has a minutes part of only 2, and 2 h 59 s has one of 0, yet both
    // are due. With -10 minutes the stored date lies in the future and nothing is due.
    const Case cases[] = {
        {4min + 59s, false}, {5min, true},  {30min, true},    {60min, true},
        {62min, true},       {65min, true}, {2h + 59s, true}, {-10min, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ago.count()) + " s");
        // The stored text keeps whole seconds, so the gap read back can be up to a second longer
        // than asked for. 4 min 59 s still stays below five minutes.
        lastRequest(c.ago);
        std::string before = stored();
        EXPECT_EQ(arrive(At::Menu), c.due);
        // A refusal must leave the date alone; if it wrote the present time, frequent visits to
        // the menu would put the request off again and again.
        EXPECT_EQ(stored(), c.due ? nowText() : before);
    }
}

TEST_F(RatingFixture, AClockSetBackStillLetsTheEndScenesAsk) {
    // A negative gap stores a date three hours ahead of the clock. The first request resets it to
    // now, so it is set again for the second scene.
    lastRequest(-3h);
    EXPECT_TRUE(arrive(At::Complete));
    lastRequest(-3h);
    EXPECT_TRUE(arrive(At::Failed));
}

TEST_F(RatingFixture, NeverMeansNeverOnAnyScene) {
    // An hour is long enough for the three scenes to ask, which leaves NeverRate as the one thing
    // that holds them back.
    lastRequest(1h);
    t.store().setInt("NeverRate", 1);
    for (At at : {At::Menu, At::Complete, At::Failed}) EXPECT_FALSE(arrive(at));
    EXPECT_EQ(t.store().getInt("NeverRate"), 1);
}

TEST_F(RatingFixture, TheDateIsWrittenInOneInvariantForm) {
    // On an empty schedule the visit shows nothing but stores the starting date, and that is the
    // text examined.
    arrive(At::Menu);
    EXPECT_TRUE(std::regex_match(stored(), std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)"))) << stored();
}

// A date an older build stored in its culture form still counts.
TEST_F(RatingFixture, TheOldCultureFormIsStillRead) {
    std::string iso = formatLocalDateTime(t.clock().now() - 10min); // yyyy-mm-ddThh:mm:ss
    // stoi also drops the leading zero, "03" becoming 3, which the culture form does not have.
    int year = std::stoi(iso.substr(0, 4)), month = std::stoi(iso.substr(5, 2)), day = std::stoi(iso.substr(8, 2));
    int hour = std::stoi(iso.substr(11, 2));
    // Hour 0 becomes 12 AM, 12 stays 12 PM and 15 becomes 3 PM. substr(13, 6) is the ":mm:ss"
    // tail, taken over unchanged.
    std::string clock12 = std::to_string(hour % 12 == 0 ? 12 : hour % 12) + iso.substr(13, 6);
    std::string culture = std::to_string(month) + "/" + std::to_string(day) + "/" + std::to_string(year) + " " +
                          clock12 + (hour < 12 ? " AM" : " PM");
    t.store().setInt("GettingFirstInstance", 1);
    t.store().setString("oldDateTime", culture);
    EXPECT_TRUE(arrive(At::Menu)) << culture;
    EXPECT_EQ(stored(), nowText());
}

TEST_F(RatingFixture, AnUnreadableDateRestartsTheClock) {
    // A day-first date, an empty text, a month 13 in the otherwise correct form, and a word.
    for (const char* bad : {"31.12.2025 10:00:00", "", "2026-13-01T10:00:00", "yesterday"}) {
        SCOPED_TRACE(bad);
        t.store().setInt("GettingFirstInstance", 1);
        t.store().setString("oldDateTime", bad);
        EXPECT_FALSE(arrive(At::Menu));
        EXPECT_EQ(stored(), nowText());
        EXPECT_TRUE(t.log().contains("Rating clock restarted"));
        // Exactly five minutes after the restart the menu is due again, which holds only if the
        // restart stored the present time.
        t.clock().advance(5min);
        EXPECT_TRUE(arrive(At::Menu)) << "the schedule goes on from the restart";
    }
}

TEST_F(RatingFixture, WithoutAPopupNothingShowsAndTheClockKeepsItsValue) {
    t.scene().destroyAtOnce(*t.find("PopupCanvas"));
    lastRequest(1h);
    std::string before = stored();
    // The manager is set up by hand because arrive() needs the panel. An end scene and an hour-old
    // date would otherwise bring up the request; with no popup the date stays, so the request is
    // not counted as made.
    SceneObject& o = t.scene().createObject("RatingManager");
    o.addComponent<RatingManager>().LevelCompleteSceneIndex = SceneList::of(t.scene()).activeIndex();
    t.step();
    EXPECT_EQ(stored(), before);
}

TEST(LocalDateTimeTest, ReadsWhatItWritesAndRefusesWhatIsNotADate) {
    // The moment is fixed in system time while the text is in local time. The hour in the text
    // depends on the machine's zone, so the culture forms below are cut from the text and not
    // written out.
    auto t = std::chrono::sys_days{std::chrono::year{2026} / 3 / 14} + 15h + 9min + 26s;
    EXPECT_EQ(parseLocalDateTime(formatLocalDateTime(t)), t);
    EXPECT_EQ(parseLocalDateTime(formatLocalDateTime(t + 250ms)), t) << "whole seconds";
    std::string iso = formatLocalDateTime(t);
    auto fromIso = parseLocalDateTime(iso);
    ASSERT_TRUE(fromIso);
    // The same local moment in the culture forms, 12-hour and 24-hour.
    std::string date = std::to_string(std::stoi(iso.substr(5, 2))) + "/" + std::to_string(std::stoi(iso.substr(8, 2))) +
                       "/" + iso.substr(0, 4) + " ";
    int hour = std::stoi(iso.substr(11, 2));
    // The 24-hour form: the hour without a leading zero, then ":mm:ss" and no AM or PM.
    EXPECT_EQ(parseLocalDateTime(date + std::to_string(hour) + iso.substr(13)), fromIso);
    EXPECT_EQ(parseLocalDateTime(date + std::to_string(hour % 12 == 0 ? 12 : hour % 12) + iso.substr(13) +
                                 (hour < 12 ? " AM" : " PM")),
              fromIso);
    // Refused in turn: a day February lacks, hour 24, a zone suffix, a space instead of the T,
    // hour 13 with PM, hour 0 with AM, month 13, unpadded fields, and an empty text.
    for (const char* bad :
         {"2026-02-30T10:00:00", "2026-06-01T24:00:00", "2026-06-01T10:00:00Z", "2026-06-01 10:00:00",
          "6/1/2026 13:00:00 PM", "6/1/2026 0:00:00 AM", "13/1/2026 1:00:00", "2026-6-1T10:00:00", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parseLocalDateTime(bad));
    }
}

} // namespace
} // namespace ct
