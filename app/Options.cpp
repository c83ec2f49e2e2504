/*
 * Turns the argument list into an Options value in one pass from left to right, stopping at the
 * first argument it cannot take. Flags set a bool; other options take the next argument as their
 * value, and numbers go through the NumberArg parsers with the limits declared there. Fields whose
 * option is absent keep the defaults from Options, and a repeated option overwrites its earlier
 * value. The usage and help texts are separate literals that have to be kept in step with the
 * chain of comparisons by hand.
 */
#include "app/Options.h"

#include "app/NumberArg.h"

#include <cstdint>
#include <fmt/format.h>

namespace ct {

// One literal joined from adjacent pieces, so the pointer stays valid for the whole run. A new
// option has to be added here, in helpText() and in parseOptions().
const char* usageText() {
    return "usage: countertop [--headless] [--scene NAME] [--frames N | --seconds S] [--dt S] [--seed N]\n"
           "                  [--data-dir DIR] [--script FILE] [--autoplay] [--screenshot FILE]\n"
           "                  [--dump-store] [--no-ads] [--ads-offline] [--promo-server URL]\n"
           "                  [--geo-url URL] [--deployment FILE] [--window WxH] [--fullscreen]\n"
           "                  [--fps N] [--stats]\n";
}

// The limits and defaults in this text are typed out, not taken from the constants: changing
// kMinDt, kMaxDt, the window bounds or the default step in Options means changing the matching
// line here too.
const char* helpText() {
    return "  --headless         run without a window, on a fixed time step\n"
           "  --scene NAME       load the scene NAME after the first scene's first frame (e.g. Game-tavo)\n"
           "  --frames N         stop after N frames\n"
           "  --seconds S        stop after S seconds of unscaled game time\n"
           "  --dt S             the headless time step, 0.001 to 0.25 s (default 0.02)\n"
           "  --seed N           seed the game's random numbers (0 to 2^64-1)\n"
           "  --data-dir DIR     keep the settings in DIR/settings.db instead of the per-user folder\n"
           "  --script FILE      run the play script FILE; the run ends with it\n"
           "  --autoplay         let the built-in player play the loaded level to its end\n"
           "  --screenshot FILE  write a PNG of the last frame drawn (needs a window)\n"
           "  --dump-store       print every settings key as one JSON object at exit\n"
           "  --no-ads           show no ads\n"
           "  --ads-offline      make both simulated ad networks fail every load\n"
           "  --promo-server URL the cross-promotion server's base address (http or https)\n"
           "  --geo-url URL      the location lookup address for the cross-promotion (http or https)\n"
           "  --deployment FILE  use FILE instead of assets/deployment.json\n"
           "  --window WxH       open the window at W x H pixels (64 to 16384 each)\n"
           "  --fullscreen       open the window full screen\n"
           "  --fps N            the window's frame rate cap instead of the level's (0: uncapped)\n"
           "  --stats            print one line of frame, CPU, start-up and memory figures at exit\n"
           "  --help, -h         print this help\n"
           "Without a window (--headless, or no display) the run needs --frames, --seconds, --script or\n"
           "--autoplay to know when to stop, unless no scene is asked for (then the demo plays for 60 s).\n"
           "The README (\"Command line\" and \"Play scripts\") has the rest.\n";
}

Result<Options> parseOptions(const std::vector<std::string>& args) {
    Options o;
    std::string error;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the argument after the current one and moves the loop index past it, so the loop
        // does not read the value as an option. The value is taken as it is, even if it starts
        // with dashes: "--scene --stats" asks for a scene named "--stats". On failure the message
        // is left in `error` for the caller to return.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = fmt::format("option {} needs a value", a);
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        // Asking for help does not end the parse, so a bad argument after --help still makes the
        // whole call an error.
        if (a == "--headless") o.headless = true;
        else if (a == "--autoplay") o.autoplay = true;
        else if (a == "--dump-store") o.dumpStore = true;
        else if (a == "--no-ads") o.noAds = true;
        else if (a == "--ads-offline") o.adsOffline = true;
        else if (a == "--fullscreen") o.fullscreen = true;
        else if (a == "--stats") o.stats = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--scene") {
            if (!value(o.scene)) return Error{error};
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return Error{error};
            if (o.dataDir.empty()) return Error{"--data-dir needs a folder, not an empty name"};
        } else if (a == "--script") {
            if (!value(o.script)) return Error{error};
        } else if (a == "--promo-server" || a == "--geo-url") {
            if (!value(v)) return Error{error};
            // The comparison is case-sensitive and runs before either field is written; one branch
            // serves both options since they differ only in the field they fill.
            if (!v.starts_with("http://") && !v.starts_with("https://"))
                return Error{fmt::format("{} needs an http:// or https:// address, not \"{}\"", a, v)};
            (a == "--promo-server" ? o.promoServer : o.geoUrl) = v;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return Error{error};
        } else if (a == "--deployment") {
            if (!value(o.deployment)) return Error{error};
            if (o.deployment.empty()) return Error{"--deployment needs a file, not an empty name"};
        } else if (a == "--frames") {
            if (!value(v)) return Error{error};
            auto n = parseWhole(v, 0, kMaxFrames);
            // The parser's own message is replaced by one that names the option and its range.
            if (!n) return Error{fmt::format("--frames needs a whole number from 0 to {}, not \"{}\"", kMaxFrames, v)};
            // The bound of 100,000,000 fits even a 32-bit long, so the cast keeps the value.
            o.frames = static_cast<long>(*n);
        } else if (a == "--seconds") {
            if (!value(v)) return Error{error};
            auto s = parseReal(v, 0, kMaxSeconds);
            if (!s) return Error{fmt::format("--seconds needs seconds from 0 to {}, not \"{}\"", kMaxSeconds, v)};
            o.seconds = *s;
        } else if (a == "--dt") {
            if (!value(v)) return Error{error};
            auto d = parseReal(v, kMinDt, kMaxDt);
            if (!d) return Error{fmt::format("--dt needs seconds from {} to {}, not \"{}\"", kMinDt, kMaxDt, v)};
            o.dt = static_cast<float>(*d);
        } else if (a == "--seed") {
            if (!value(v)) return Error{error};
            auto s = parseUnsigned(v);
            if (!s) return Error{fmt::format("--seed needs a whole number from 0 to {}, not \"{}\"", UINT64_MAX, v)};
            o.seed = *s;
        } else if (a == "--fps") {
            if (!value(v)) return Error{error};
            auto n = parseWhole(v, 0, kMaxFps);
            if (!n) return Error{fmt::format("--fps needs a whole number from 0 to {}, not \"{}\"", kMaxFps, v)};
            // Zero is stored as a set value, which differs from leaving the option out: 0 lifts
            // the cap, an empty optional keeps the scene's.
            o.fps = static_cast<int>(*n);
        } else if (a == "--window") {
            if (!value(v)) return Error{error};
            std::string_view text = v;
            // "800x600" gives x = 3, width "800" and height "600". Without an x the width is the
            // whole text and the height is empty, which parseWhole refuses; "800x600x2" fails too,
            // because its height reads "600x2".
            auto x = text.find('x');
            auto w = parseWhole(text.substr(0, x), 64, 16384);
            auto h = parseWhole(x == std::string_view::npos ? std::string_view() : text.substr(x + 1), 64, 16384);
            if (!w || !h) return Error{fmt::format("--window needs WIDTHxHEIGHT (64 to 16384 each), not \"{}\"", v)};
            o.windowWidth = static_cast<int>(*w);
            o.windowHeight = static_cast<int>(*h);
        } else {
            return Error{fmt::format("unknown option \"{}\"", a)};
        }
    }
    // This tests whether the options were given, not their values, so "--frames 0 --seconds 0" is
    // refused as well. It waits until the loop is done because the two may come in either order.
    if (o.frames && o.seconds) return Error{"give --frames or --seconds, not both"};
    return o;
}

} // namespace ct
