// Runs the real binary the way a player or a check would.
#include "tests/support/RunBinary.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace ct {
namespace {

using test::runCountertop;

// Compared as text and not as parsed JSON, so key order, spacing and number form count too: 1 is a
// whole number, 1.0 a float. A new default setting has to be added here in its sorted place.
const char* kFirstRun =
    R"({"LevelStatus":1,"level1":0,"level10":1,"level10time":350.0,"level11":1,"level11time":340.0,)"
    R"("level12":1,"level12time":340.0,"level13":1,"level13time":340.0,"level14":1,"level14time":320.0,)"
    R"("level15":1,"level15time":300.0,"level1time":280.0,"level2":1,"level2time":300.0,"level3":1,)"
    R"("level3time":300.0,"level4":1,"level4time":300.0,"level5":1,"level5time":300.0,"level6":1,)"
    R"("level6time":380.0,"level7":1,"level7time":380.0,"level8":1,"level8time":380.0,"level9":1,)"
    R"("level9time":350.0,"musicvolume":1.0,"settingsDone2938455":24179,"soundvolume":1.0,"t_mode":1})";

TEST(CommandLineTest, FirstRunDumpsTheDefaultsAndASecondRunChangesNothing) {
    TempDir dir;
    auto first = runCountertop({"--headless", "--data-dir", dir.path().string(), "--frames", "5", "--dump-store"});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.lastLine(), kFirstRun);
    // The same folder again, so this run reads what the first one saved; writing the defaults
    // twice or changing them would show in the dump.
    auto second = runCountertop({"--headless", "--data-dir", dir.path().string(), "--frames", "5", "--dump-store"});
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.lastLine(), kFirstRun);
}

TEST(CommandLineTest, ACorruptStoreIsKeptAsideAndTheGameStartsOnDefaults) {
    TempDir dir;
    {
        // Written and closed before the run, under the name the game gives its settings file, so
        // the start meets a file it cannot open as a database.
        std::ofstream f(dir / "settings.db", std::ios::binary);
        f << "this is not a database, it is a shopping list: buns, patties, cheese";
    }
    auto r = runCountertop({"--headless", "--data-dir", dir.path().string(), "--frames", "3", "--dump-store"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The same dump as a first run, so the recovery leaves no trace in the settings themselves.
    EXPECT_EQ(r.lastLine(), kFirstRun);
    EXPECT_NE(r.out.find("settings.db.corrupt-"), std::string::npos) << r.out;
    int kept = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.path().filename().string().starts_with("settings.db.corrupt-")) ++kept;
    // Exactly one copy: the bad file is kept, and the fresh store made in its place is not set
    // aside as well.
    EXPECT_EQ(kept, 1);
}

TEST(CommandLineTest, BadInputGetsAClearErrorAndAFailingStatus) {
    TempDir dir;
    std::ofstream(dir / "bad.play") << "frames 2\nexpect shown @NoSuchThing\n";
    std::ofstream(dir / "typo.play") << "# a comment\nfrobnicate 3\n";
    std::ofstream(dir / "deployment.json") << R"({"storeWebHost": "ftp://store.example"})";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    const std::string d = dir.path().string();
    // Status 2 means the command line itself is wrong; status 1 means it was understood but the
    // run could not start or a script failed. The last row is a scene that would run for ever with
    // no frame limit, so it is refused and does not hang.
    const Case cases[] = {
        {{"--frames", "ten"}, 2, "--frames needs a whole number"},
        {{"--wobble"}, 2, "unknown option \"--wobble\""},
        {{"--headless", "--data-dir", d, "--scene", "Nowhere"}, 1, "unknown scene \"Nowhere\""},
        {{"--headless", "--data-dir", d, "--script", d + "/bad.play"},
         1,
         "bad.play:2: no active object named \"NoSuchThing\""},
        {{"--headless", "--data-dir", d, "--script", d + "/typo.play"},
         1,
         "typo.play:2: unknown command \"frobnicate\""},
        {{"--headless", "--data-dir", d, "--script", d + "/missing.play"}, 1, "cannot read play script"},
        {{"--headless", "--screenshot", d + "/x.png"}, 1, "--screenshot needs a window"},
        {{"--headless", "--data-dir", d, "--deployment", d + "/deployment.json"}, 1, "--deployment " + d},
        {{"--headless", "--data-dir", d, "--deployment", d + "/none.json"}, 1, "none.json"},
        {{"--deployment", ""}, 2, "--deployment needs a file"},
        {{"--headless", "--data-dir", d, "--script", d}, 1, "it is a folder; give a script file"},
        {{"--headless", "--data-dir", d, "--scene", "Game-tavo"}, 1, "nothing would end this run: add --frames N"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        auto r = runCountertop(c.args);
        EXPECT_EQ(r.status, c.status);
        // Errors are looked for in the error stream only, as part of the text, because paths and
        // further words may surround the message.
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST(CommandLineTest, ScriptsSetAndExpectStoreValues) {
    TempDir dir;
    // Floats are compared with some tolerance: 1.5 is stored and 1.5004 is expected, a difference
    // of 0.0004 that passes. t_mode is never set by the script, so its 1 comes from the defaults.
    std::ofstream(dir / "ok.play") << "set int coins 5\nset float speed 1.5\nset string gameMode CAREER\nframes 2\n"
                                      "expect store coins 5\nexpect store speed 1.5004\nexpect store gameMode CAREER\n"
                                      "expect scene Game_loading1\nexpect store t_mode 1\n";
    auto r = runCountertop({"--headless", "--data-dir", dir.path().string(), "--script", (dir / "ok.play").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    // Uses the same folder, where t_mode still holds 1, so the expectation must fail and the
    // message must give both values.
    std::ofstream(dir / "no.play") << "expect store t_mode 2\n";
    r = runCountertop({"--headless", "--data-dir", dir.path().string(), "--script", (dir / "no.play").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("no.play:1: store \"t_mode\" holds 1, not 2"), std::string::npos) << r.err;
}

// Numbers a run cannot honour are refused, never wrapped: a wrong option exits 2, a script's
// line exits 1 with the line named, and neither runs a frame.
TEST(CommandLineTest, NumbersBeyondWhatARunCanDoAreRefused) {
    TempDir dir;
    const std::string d = dir.path().string();
    // This is 2^32 + 1, which cut to 32 bits would become a harmless-looking 1.
    std::ofstream(dir / "wrap.play") << "frames 4294967297\n";
    std::ofstream(dir / "negative.play") << "# a comment\r\nframes 3000000000\r\n";
    std::ofstream(dir / "cr.play") << "frames 1\rwait 1e999\r";
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    // Several values are picked for what they would wrap to: the width 4294967360 is 2^32 + 64 and
    // would become 64, and the seed 18446744073709551616 is 2^64, one past the largest 64-bit
    // number. "nan" is there because it fails every range comparison, whichever way it is written.
    const Case cases[] = {
        {{"--headless", "--frames", "4294967297"}, 2, "--frames needs a whole number from 0 to 100000000"},
        {{"--headless", "--frames", "-1"}, 2, "--frames needs a whole number"},
        {{"--headless", "--seconds", "nan"}, 2, "--seconds needs seconds from 0 to 1000000"},
        {{"--headless", "--seconds", "inf"}, 2, "--seconds needs seconds"},
        {{"--headless", "--seconds", "1e300"}, 2, "--seconds needs seconds"},
        {{"--headless", "--seconds", "-3"}, 2, "--seconds needs seconds"},
        {{"--headless", "--dt", "1e-40"}, 2, "--dt needs seconds from 0.001 to 0.25"},
        {{"--headless", "--dt", "10"}, 2, "--dt needs seconds from 0.001 to 0.25"},
        {{"--headless", "--dt", "1e300"}, 2, "--dt needs seconds"},
        {{"--headless", "--seed", "18446744073709551616"}, 2, "--seed needs a whole number"},
        {{"--headless", "--seed", "-1"}, 2, "--seed needs a whole number"},
        {{"--headless", "--window", "4294967360x720"}, 2, "--window needs WIDTHxHEIGHT"},
        {{"--headless", "--fps", "-1"}, 2, "--fps needs a whole number from 0 to 1000"},
        {{"--headless", "--fps", "1001"}, 2, "--fps needs a whole number from 0 to 1000"},
        {{"--headless", "--fps"}, 2, "option --fps needs a value"},
        {{"--headless", "--data-dir", d, "--script", d + "/wrap.play"},
         1,
         "wrap.play:1: frames needs a whole number from 0 to 100000000, not \"4294967297\""},
        {{"--headless", "--data-dir", d, "--script", d + "/negative.play"}, 1, "negative.play:2: frames needs"},
        {{"--headless", "--data-dir", d, "--script", d + "/cr.play"}, 1, "cr.play:2: wait needs seconds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        auto r = runCountertop(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

// The closing figures: one line in a fixed form, before the store dump, whose counts match the run.
TEST(CommandLineTest, StatsPrintOneLineOfFiguresAtExit) {
    TempDir dir;
    auto r = runCountertop(
        {"--headless", "--data-dir", dir.path().string(), "--frames", "40", "--fps", "0", "--stats", "--dump-store"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Even with the figures asked for, the store dump stays the last line, so readers of that line
    // are not disturbed.
    EXPECT_EQ(r.lastLine(), kFirstRun);
    // The leading newline ties the match to the start of a line, and searching from the end finds
    // the closing figures.
    auto at = r.out.rfind("\nstats: ");
    ASSERT_NE(at, std::string::npos) << r.out;
    // Takes the text between two newlines: with one at 100 and the next at 160, it starts at 101
    // and is 59 characters long, leaving both newlines out.
    std::string line = r.out.substr(at + 1, r.out.find('\n', at + 1) - at - 1);
    unsigned long long frames = 0, drawn = 0;
    double fps = -1, mean = -1, worst = -1, cpu = -1, first = -1, rss = -1;
    // sscanf stops at the first mismatch, so a result of 8 means that all the labels were found in
    // this order, each with a number.
    ASSERT_EQ(std::sscanf(line.c_str(),
                          "stats: frames=%llu drawn=%llu fps=%lf mean_ms=%lf worst_ms=%lf cpu=%lf first_frame_ms=%lf "
                          "peak_rss_mb=%lf",
                          &frames, &drawn, &fps, &mean, &worst, &cpu, &first, &rss),
              8)
        << line;
    EXPECT_EQ(frames, 40u);
    EXPECT_EQ(drawn, 40u); // headless, every finished frame counts as shown
    EXPECT_GT(fps, 0);
    EXPECT_GT(mean, 0);
    // No average can exceed the largest value in it.
    EXPECT_GE(worst, mean);
    EXPECT_GT(cpu, 0);
    EXPECT_GT(first, 0);
    // A generous limit of one minute that catches a wrong unit or clock rather than a slow
    // machine.
    EXPECT_LT(first, 60'000);
    EXPECT_GT(rss, 1);
    auto plain = runCountertop({"--headless", "--data-dir", dir.path().string(), "--frames", "2"});
    EXPECT_EQ(plain.out.find("stats:"), std::string::npos) << "figures only when asked for";
}

TEST(CommandLineTest, HelpSaysWhatEachOptionDoesAndWhereTheRestIs) {
    auto r = runCountertop({"--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* option : {"--headless", "--scene NAME", "--frames N", "--seconds S", "--dt S", "--seed N",
                               "--data-dir DIR", "--script FILE", "--autoplay", "--screenshot FILE", "--dump-store",
                               "--no-ads", "--ads-offline", "--promo-server URL", "--geo-url URL", "--deployment FILE",
                               "--window WxH", "--fullscreen", "--fps N", "--stats"}) {
        // One line of its own, starting with the option, with words after it.
        const std::string line = std::string("\n  ") + option + " ";
        EXPECT_NE(r.out.find(line), std::string::npos) << option << "\n" << r.out;
    }
    EXPECT_NE(r.out.find("README"), std::string::npos) << r.out;
}

TEST(CommandLineTest, TheHeadlessDemoSaysWhereTheSettingsAreAndEndsWithASummary) {
    TempDir dir;
    // There is no frame count or script here: the demo has to come to its end by itself. The seed
    // makes it play the same way each time.
    auto r = runCountertop({"--headless", "--data-dir", dir.path().string(), "--seed", "4"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string settings = "Settings are kept in " + (dir / "settings.db").string();
    EXPECT_NE(r.out.find(settings), std::string::npos) << r.out;
    // Said before the game's own log starts.
    EXPECT_LT(r.out.find(settings), r.out.find("Autoplay:"));
    const std::string last = r.lastLine();
    // The demo plays waiter level 1 (the player chose none yet) and wins it within the minute.
    EXPECT_TRUE(last.starts_with("Summary of waiter level 1: won with 0")) << last;
    // The leading 00 is the minutes part, so the level took less than one minute.
    EXPECT_NE(last.find(" left; 1 of 1 orders served at their tables; 00:"), std::string::npos) << last;
}

} // namespace
} // namespace ct
