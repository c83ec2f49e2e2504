// A bounded random search over the play-script and command-line parsers: a fixed seed, a fixed
// number of inputs mixing valid commands, numbers past every type, NaN and inf, odd bytes and every
// kind of line end. Nothing may crash, hang or trip a sanitizer; whatever is accepted must keep
// every documented range (ParserInvariants.h); a sample of the accepted scripts also runs.
#include "app/PlayScript.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "tests/app/ParserInvariants.h"
#include "tests/support/TestScene.h"

#include <gtest/gtest.h>

#include <random>

namespace ct {
namespace {

// mt19937's output is fixed by the standard (its distributions are not), so the inputs are the
// same on every library.
class Gen {
public:
    explicit Gen(uint32_t seed) : m_rng(seed) {}
    // Gives a value from 0 to n - 1 by remainder, so n must not be 0. For the small n used here
    // the skew towards low values is negligible.
    uint32_t below(uint32_t n) { return static_cast<uint32_t>(m_rng() % n); }
    // N comes from the array's type, so a table can grow without any change at its call. Growth
    // does change which entry a given draw picks, and so the inputs that follow.
    template <size_t N>
    const char* pick(const char* const (&items)[N]) {
        return items[below(N)];
    }

    std::string number() {
        static const char* const kNumbers[] = {
            "0",
            "1",
            "2",
            "7",
            "-1",
            "0.5",
            "3.2",
            "+4",
            "1e3",
            "1e-40",
            "1e39",
            "1e300",
            "1e999",
            "-1e999",
            "nan",
            "NaN",
            "inf",
            "-inf",
            "infinity",
            "4294967297",
            "3000000000",
            "2147483647",
            "2147483648",
            "-2147483649",
            "9223372036854775807",
            "9223372036854775808",
            "18446744073709551616",
            "100000000",
            "100000001",
            "1000000",
            "1000000.5",
            "0x10",
            "",
            "-",
            "+",
            ".",
            "1.",
            ".5",
            "1e",
            "0.001",
            "0.25",
            "0.2500001",
            "1e-320",
            "00012",
            "-0",
            "12abc",
        };
        // One draw in eight joins two 32-bit values digit by digit, up to 20 digits. Two draws of
        // 4294967295 would give 42949672954294967295, past even an unsigned 64-bit integer.
        if (below(8) == 0) return std::to_string(m_rng()) + std::to_string(m_rng());
        return pick(kNumbers);
    }

    // Mixes well formed references with near misses. By the rule in scriptViolation, "@" is too
    // short to be a reference while "@@" passes, and "Plate" lacks the leading sign.
    std::string word() {
        static const char* const kWords[] = {
            "@Plate", "@Dispenser-1", "@Patty*",    "@",     "Plate",  "@@",        "@Spot",         "escape", "p",
            "return", "f11",          "hyperspace", "coins", "t_mode", "Game-tavo", "Game_loading1", "CAREER", "#",
            "*"};
        if (below(6) == 0) return oddBytes();
        return pick(kWords);
    }

    // Yields 0 to 7 bytes of any value. A NUL stays in the string because it is pushed as a char,
    // and a CR or LF among the bytes can split what line() meant as one line.
    std::string oddBytes() {
        std::string s;
        uint32_t n = below(8);
        for (uint32_t i = 0; i < n; ++i) s.push_back(static_cast<char>(below(256)));
        return s;
    }

    // LF, CRLF and a lone CR each end a line, so the last three entries hold two ends and leave an
    // empty line between commands. That exercises the parser's line count as well as its
    // splitting.
    std::string lineEnd() {
        static const char* const kEnds[] = {"\n", "\r\n", "\r", "\n\r", "\r\r\n", "\n\n"};
        return pick(kEnds);
    }

    // The plain space is listed twice to make it the likeliest separator, at two draws in six.
    std::string space() {
        static const char* const kSpaces[] = {" ", " ", "\t", "  ", " \v", "\f"};
        return pick(kSpaces);
    }

    // One line in twenty is raw bytes. The others take a command and 0 to 3 arguments without
    // regard to what that command wants, so "frames" may come bare and "release" may come with a
    // number, which the parser has to refuse.
    std::string line() {
        static const char* const kCommands[] = {
            "frames",       "wait",          "press",  "move",       "release",      "tap",          "drag",
            "key",          "click",         "walk",   "teleport",   "set int",      "set float",    "set string",
            "set",          "set bool",      "load",   "expect log", "expect store", "expect scene", "expect text",
            "expect shown", "expect hidden", "expect", "# comment",  "frobnicate",
        };
        if (below(20) == 0) return oddBytes();
        std::string s = below(10) == 0 ? space() : "";
        s += pick(kCommands);
        uint32_t args = below(4);
        for (uint32_t i = 0; i < args; ++i) s += space() + (below(2) ? number() : word());
        return s;
    }

    std::string script() {
        std::string s;
        uint32_t n = 1 + below(6);
        // Each line but the last gets an end, and the last gets one half of the time, so scripts
        // that stop without a line end are covered. The extra draw is made only for the last line.
        for (uint32_t i = 0; i < n; ++i) s += line() + (i + 1 < n || below(2) ? lineEnd() : "");
        return s;
    }

    std::vector<std::string> argv() {
        static const char* const kOptions[] = {"--headless", "--frames", "--seconds", "--dt",         "--seed",
                                               "--window",   "--scene",  "--script",  "--autoplay",   "--fullscreen",
                                               "--help",     "-h",       "--wobble",  "--dump-store", "--no-ads",
                                               "--fps",      "--stats"};
        std::vector<std::string> args;
        uint32_t n = below(7);
        // Half of the arguments are option names, a quarter are numbers, and the rest are either a
        // pair such as "7x0.5", the shape of a window size, or odd bytes. Nothing pairs an option
        // with its value, so values go missing, repeat or stand alone.
        for (uint32_t i = 0; i < n; ++i) {
            switch (below(4)) {
            case 0: args.push_back(number()); break;
            case 1: args.push_back(below(2) ? number() + "x" + number() : oddBytes()); break;
            default: args.push_back(pick(kOptions));
            }
        }
        return args;
    }

private:
    std::mt19937 m_rng;
};

constexpr int kInputs = 20000;

TEST(ParserRandomTest, ScriptsParseWithinTheirRangesAndASampleRuns) {
    Gen gen(20261223);
    test::TestScene t;
    // These two names match "@Plate" and "@Spot" from word(), so some sampled commands find their
    // object while others, such as "@Dispenser-1", name one this test does not create.
    t.scene().createObject("Plate");
    t.scene().createObject("Spot");
    // One scene and one backend serve all sampled runs, so each run starts from whatever the
    // earlier ones left in the scene.
    HeadlessBackend host(t.scene());
    int accepted = 0, ran = 0;
    for (int i = 0; i < kInputs; ++i) {
        std::string text = gen.script();
        PlayScript script;
        auto parsed = script.loadText(text);
        if (!parsed) {
            // An error names a line of the input.
            const std::string& m = parsed.error().message;
            ASSERT_FALSE(m.empty());
            // Messages have the form "2: unknown command", so the first character must be a digit.
            // The cast matters because isdigit is undefined for a negative char.
            ASSERT_TRUE(std::isdigit(static_cast<unsigned char>(m[0]))) << m;
            continue;
        }
        ++accepted;
        std::string violation = test::scriptViolation(script);
        // PrintToString escapes control and other unprintable bytes, so a failing input can be
        // read from the log.
        ASSERT_EQ(violation, "") << "input #" << i << ": " << testing::PrintToString(text);
        // Run the short ones: the runner must fail cleanly on missing objects, never crash.
        long long frames = 0;
        double seconds = 0;
        // Adds up what the script asks for before running it. A script with "frames 100000000" is
        // valid but would stall the test, while "frames 7" with "wait 0.5" stays within both
        // limits below.
        for (const ScriptCommand& c : script.commands()) {
            frames += c.args.count;
            seconds += c.args.seconds;
        }
        if (ran < 300 && frames <= 20 && seconds <= 0.5) {
            // Counts scripts started, whether or not they succeed, since the result of the run is
            // dropped.
            ++ran;
            (void)script.run(host, ScriptHooks{});
            // A script may press without releasing. Letting go here keeps a held pointer from
            // carrying over into the next sampled script.
            host.input().release();
        }
    }
    // The generator must reach both sides of the parser to mean anything.
    EXPECT_GT(accepted, kInputs / 50);
    // With 20000 inputs, more than 400 and fewer than 10000 must be accepted. Too few would leave
    // the range checks idle, too many would mean that refusals are hardly tried.
    EXPECT_LT(accepted, kInputs / 2);
    EXPECT_GT(ran, 50);
}

TEST(ParserRandomTest, CommandLinesParseWithinTheirRanges) {
    Gen gen(7);
    int accepted = 0;
    for (int i = 0; i < kInputs; ++i) {
        std::vector<std::string> args = gen.argv();
        auto parsed = parseOptions(args);
        if (!parsed) {
            // There is no line to name here, unlike in a script, so the message only has to be
            // non-empty.
            ASSERT_FALSE(parsed.error().message.empty());
            continue;
        }
        ++accepted;
        ASSERT_EQ(test::optionsViolation(*parsed), "") << "input #" << i << ": " << testing::PrintToString(args);
    }
    // An empty argument list comes up about once in seven inputs.
    EXPECT_GT(accepted, kInputs / 50);
}

} // namespace
} // namespace ct
