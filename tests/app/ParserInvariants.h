#pragma once
// What must hold for anything the play-script and command-line parsers accept, whatever the input:
// every number within its documented range and finite, every object reference well formed. Shared
// by the bounded random test and the libFuzzer target; an empty string means all holds.
#include "app/NumberArg.h"
#include "app/Options.h"
#include "app/PlayScript.h"

#include <cmath>
#include <string>

namespace ct::test {

inline std::string scriptViolation(const PlayScript& script) {
    auto badRef = [](const std::string& r) { return r.size() < 2 || r[0] != '@'; };
    int lastLine = 0;
    for (const ScriptCommand& c : script.commands()) {
        const ScriptArgs& a = c.args;
        std::string at = "line " + std::to_string(c.line) + " (" + std::string(c.name()) + "): ";
        if (c.name().empty()) return at + "no command";
        if (c.line <= lastLine) return at + "line numbers do not increase";
        lastLine = c.line;
        if (a.count < 0 || a.count > kMaxFrames) return at + "frame count out of range";
        if (!std::isfinite(a.seconds) || a.seconds < 0 || a.seconds > kMaxSeconds) return at + "seconds out of range";
        if (!std::isfinite(a.floatValue)) return at + "float value not finite";
        if (a.pixels && (!std::isfinite(a.pixels->x) || !std::isfinite(a.pixels->y) ||
                         std::fabs(a.pixels->x) > kMaxPixels || std::fabs(a.pixels->y) > kMaxPixels))
            return at + "pixels out of range";
        bool point = c.name() == "press" || c.name() == "move" || c.name() == "tap";
        if (point && !a.pixels && badRef(a.ref)) return at + "a point with neither pixels nor a reference";
        if ((c.name() == "drag" || c.name() == "teleport") && (badRef(a.ref) || badRef(a.ref2)))
            return at + "bad object reference";
        if (c.name() == "key" && !a.key) return at + "no key";
    }
    return {};
}

inline std::string optionsViolation(const Options& o) {
    if (o.frames && (*o.frames < 0 || *o.frames > kMaxFrames)) return "--frames out of range";
    if (o.seconds && (!std::isfinite(*o.seconds) || *o.seconds < 0 || *o.seconds > kMaxSeconds))
        return "--seconds out of range";
    if (o.frames && o.seconds) return "--frames and --seconds together";
    // The float step may round just past the double bounds.
    if (!std::isfinite(o.dt) || o.dt < static_cast<float>(kMinDt) || o.dt > static_cast<float>(kMaxDt))
        return "--dt out of range";
    if (o.windowWidth < 64 || o.windowWidth > 16384 || o.windowHeight < 64 || o.windowHeight > 16384)
        return "--window out of range";
    if (o.fps && (*o.fps < 0 || *o.fps > kMaxFps)) return "--fps out of range";
    return {};
}

} // namespace ct::test
