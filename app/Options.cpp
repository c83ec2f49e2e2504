#include "app/Options.h"

#include <charconv>
#include <cmath>
#include <fmt/format.h>

namespace ct {

namespace {
template <class T>
bool parseNumber(const std::string& text, T& out) {
    if (text.empty()) return false;
    if constexpr (std::is_floating_point_v<T>) {
        try {
            size_t used = 0;
            double v = std::stod(text, &used);
            if (used != text.size() || !std::isfinite(v)) return false;
            out = static_cast<T>(v);
            return true;
        } catch (...) {
            return false;
        }
    } else {
        auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
        return ec == std::errc() && p == text.data() + text.size();
    }
}
} // namespace

const char* usageText() {
    return "usage: countertop [--headless] [--scene NAME] [--frames N | --seconds S] [--dt S] [--seed N]\n"
           "                  [--data-dir DIR] [--script FILE] [--autoplay] [--screenshot FILE]\n"
           "                  [--dump-store] [--no-ads] [--ads-offline] [--window WxH]\n"
           "                  [--fullscreen]\n";
}

ParseResult parseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                r.error = fmt::format("option {} needs a value", a);
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") o.headless = true;
        else if (a == "--autoplay") o.autoplay = true;
        else if (a == "--dump-store") o.dumpStore = true;
        else if (a == "--no-ads") o.noAds = true;
        else if (a == "--ads-offline") o.adsOffline = true;
        else if (a == "--fullscreen") o.fullscreen = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--scene") {
            if (!value(o.scene)) return r;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return r;
        } else if (a == "--script") {
            if (!value(o.script)) return r;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return r;
        } else if (a == "--frames") {
            long n = 0;
            if (!value(v)) return r;
            if (!parseNumber(v, n) || n < 0) {
                r.error = fmt::format("--frames needs a whole number >= 0, not \"{}\"", v);
                return r;
            }
            o.frames = n;
        } else if (a == "--seconds") {
            double s = 0;
            if (!value(v)) return r;
            if (!parseNumber(v, s) || s < 0) {
                r.error = fmt::format("--seconds needs a number >= 0, not \"{}\"", v);
                return r;
            }
            o.seconds = s;
        } else if (a == "--dt") {
            float d = 0;
            if (!value(v)) return r;
            if (!parseNumber(v, d) || d <= 0 || d > 1) {
                r.error = fmt::format("--dt needs seconds in (0, 1], not \"{}\"", v);
                return r;
            }
            o.dt = d;
        } else if (a == "--seed") {
            unsigned long long s = 0;
            if (!value(v)) return r;
            if (!parseNumber(v, s)) {
                r.error = fmt::format("--seed needs a whole number >= 0, not \"{}\"", v);
                return r;
            }
            o.seed = s;
        } else if (a == "--window") {
            if (!value(v)) return r;
            auto x = v.find('x');
            int w = 0, h = 0;
            if (x == std::string::npos || !parseNumber(v.substr(0, x), w) || !parseNumber(v.substr(x + 1), h) ||
                w < 64 || h < 64 || w > 16384 || h > 16384) {
                r.error = fmt::format("--window needs WIDTHxHEIGHT (64 to 16384 each), not \"{}\"", v);
                return r;
            }
            o.windowWidth = w;
            o.windowHeight = h;
        } else {
            r.error = fmt::format("unknown option \"{}\"", a);
            return r;
        }
    }
    if (o.frames && o.seconds) r.error = "give --frames or --seconds, not both";
    return r;
}

} // namespace ct
