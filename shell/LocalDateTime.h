#pragma once
// Local date and time as stored text. Written in one invariant form, ISO 8601 local time without
// an offset ("2026-06-01T14:05:09"); read in that form or in the culture form that older builds
// stored ("6/1/2026 2:05:09 PM", month first, or the same with a 24-hour clock and no AM/PM).
// The time zone is the device's, as for every local date the game keeps.
#include "platform/core/Clock.h"

#include <optional>
#include <string>
#include <string_view>

namespace ct {

std::string formatLocalDateTime(Clock::TimePoint t);
// nullopt for anything else: another layout, trailing text, a field out of range, a day the
// month does not have.
std::optional<Clock::TimePoint> parseLocalDateTime(std::string_view text);

} // namespace ct
