// The play-script parser: every line is checked before any frame runs, and the runner then
// drives a headless backend through the table's handlers.
#include "app/PlayScript.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/store/SettingsStore.h"
#include "tests/support/TestScene.h"

#include <gtest/gtest.h>

namespace ct {
namespace {

// Returns the message of a refused text and an empty string for an accepted one. Each call uses a
// new PlayScript, so no case sees commands from another.
std::string parseError(std::string_view text) {
    PlayScript s;
    auto r = s.loadText(text);
    return r ? std::string() : r.error().message;
}

TEST(PlayScriptTest, WrongLinesAreRefusedWithTheirLineBeforeAnythingRuns) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"frames 2\nfrobnicate 3\n", "2: unknown command \"frobnicate\""},
        {"frames 4294967297", "1: frames needs a whole number from 0 to 100000000, not \"4294967297\""},
        {"frames 3000000000", "1: frames needs a whole number from 0 to 100000000"},
        {"frames -1", "1: frames needs a whole number"},
        {"frames 99999999999999999999999", "1: frames needs a whole number"},
        {"frames 2 3", "1: frames needs a whole number"},
        {"wait nan", "1: wait needs seconds from 0 to 1000000"},
        {"wait inf", "1: wait needs seconds"},
        {"wait 1e300", "1: wait needs seconds"},
        {"wait -0.5", "1: wait needs seconds"},
        {"press 1e39 5", "1: expected @NAME or X Y pixels"},
        {"move 10", "1: expected @NAME or X Y pixels"},
        {"tap Dispenser", "1: expected @NAME or X Y pixels"},
        {"drag @A B", "1: expected @NAME, got \"B\""},
        {"release now", "1: release takes no argument"},
        {"key hyperspace", "1: unknown key \"hyperspace\""},
        {"click", "1: click needs a UI element name"},
        {"load", "1: load needs a scene name"},
        {"set int coins 2147483648", "1: \"2147483648\" is not a 32-bit integer"},
        {"set int coins -2147483649", "1: \"-2147483649\" is not a 32-bit integer"},
        {"set float speed 1e39", "1: \"1e39\" is beyond a float's range"},
        {"set float speed fast", "1: \"fast\" is not a number"},
        {"set bool on 1", "1: set needs int, float or string, not \"bool\""},
        {"set", "1: set needs a type, a key and a value"},
        {"set int", "1: set needs a type, a key and a value"},
        {"expect weather sunny", "1: unknown expectation \"weather\""},
        {"expect store", "1: expect store needs a key and a value"},
        {"expect shown Plate", "1: expected @NAME, got \"Plate\""},
        {"expect hidden @", "1: expected @NAME, got \"@\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Only the start is compared, so a case may leave out the tail of a long message. A text
        // that is wrongly accepted gives an empty string, which starts with none of these and
        // fails.
        EXPECT_TRUE(parseError(c.text).starts_with(c.error)) << parseError(c.text);
    }
}

TEST(PlayScriptTest, LfCrlfAndLoneCrEndLinesAlike) {
    const char* texts[] = {
        "# lf\nframes 2\n\nset int coins 5\nexpect store coins 5\n",
        "# crlf\r\nframes 2\r\n\r\nset int coins 5\r\nexpect store coins 5\r\n",
        "# cr\rframes 2\r\rset int coins 5\rexpect store coins 5",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        PlayScript s;
        ASSERT_TRUE(s.loadText(text));
        ASSERT_EQ(s.commands().size(), 3u);
        EXPECT_EQ(s.commands()[0].name(), "frames");
        EXPECT_EQ(s.commands()[0].args.count, 2);
        EXPECT_EQ(s.commands()[1].line, 4);
        EXPECT_EQ(s.commands()[2].name(), "expect store");
        EXPECT_EQ(s.commands()[2].line, 5);
        // A CR left over from a CRLF end would show up here as part of the value.
        EXPECT_EQ(s.commands()[2].args.text, "5");
    }
    EXPECT_EQ(parseError("frames 1\r\rfrobnicate"), "3: unknown command \"frobnicate\"");
}

TEST(PlayScriptTest, RunsOnAHeadlessBackendAndNamesTheFailingLine) {
    test::TestScene t;
    HeadlessBackend host(t.scene());
    PlayScript s;
    ASSERT_TRUE(s.loadText("frames 3\nset int coins 7\nset string gameMode CAREER\nexpect store coins 7\n"
                           "expect store coins 8\nframes 100\n"));
    // The count is taken as a difference, so the test does not depend on where the scene's frame
    // counter stands.
    uint64_t before = t.scene().frame();
    auto r = s.run(host, ScriptHooks{});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, "5: store \"coins\" holds 7, not 8");
    // Only "frames 3" advances the scene. The set and expect lines take no frame, and "frames 100"
    // is never reached.
    EXPECT_EQ(t.scene().frame() - before, 3u) << "the run stops at the failing line";
    // What ran before the failing line stays in effect, because a failed run undoes nothing.
    EXPECT_EQ(SettingsStore::of(t.scene()).getString("gameMode"), "CAREER");
}

TEST(PlayScriptTest, CommandsThatNeedAServiceFailClearlyWithoutTheirHook) {
    test::TestScene t;
    // The target of the walk has to exist, so that the missing navigation mesh is what the command
    // reports.
    t.scene().createObject("Spot");
    HeadlessBackend host(t.scene());
    PlayScript s;
    ASSERT_TRUE(s.loadText("click Start"));
    auto r = s.run(host, ScriptHooks{});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, "1: click needs the UI service, which this build lacks");
    // Loading again replaces the earlier commands. If it appended them, the click would fail first
    // and the walk would not be reached.
    ASSERT_TRUE(s.loadText("walk @Spot"));
    r = s.run(host, ScriptHooks{});
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().message.find("walk needs a navigation mesh"), std::string::npos) << r.error().message;
}

} // namespace
} // namespace ct
