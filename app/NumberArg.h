#pragma once
// Numbers as the command line and play scripts take them: plain decimal (a real may have a
// fraction and an exponent), an optional sign, nothing around them. A real must be finite. A
// value outside [min, max] is an error, never wrapped or clamped: the bounds are where the work
// asked for can still be done (see the limits below).
#include "platform/core/Result.h"

#include <string_view>

namespace ct {

// The longest run a --frames, --seconds or play-script frames/wait may ask for. At the default
// step that is about 23 days of game time; beyond it the run could not finish in any useful time.
inline constexpr long long kMaxFrames = 100'000'000;
inline constexpr double kMaxSeconds = 1'000'000;
// The fixed step (--dt): below a millisecond the frame count explodes; above a quarter second
// the physics and the timers step too coarsely (the window loop caps its own step there too).
inline constexpr double kMinDt = 0.001;
inline constexpr double kMaxDt = 0.25;
// The window's frame-rate cap (--fps): beyond a thousand the sleep is shorter than its own jitter.
inline constexpr long long kMaxFps = 1000;
// Script pixel coordinates: far beyond any screen, still exact in a float.
inline constexpr double kMaxPixels = 1'000'000;

Result<long long> parseWhole(std::string_view text, long long min, long long max);
Result<unsigned long long> parseUnsigned(std::string_view text);
Result<double> parseReal(std::string_view text, double min, double max);

} // namespace ct
