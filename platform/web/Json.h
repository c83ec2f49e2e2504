#pragma once
// JSON into records by field name. Only what records need is read: the members of one top-level
// object whose values are text or numbers, each kept as text (a number in its JSON form, so
// 37.42 reads "37.42"). Nested objects and arrays are skipped, their depth capped.
#include "platform/core/Result.h"

#include <map>
#include <string>
#include <string_view>

namespace ct {

inline constexpr int kMaxJsonDepth = 16;

using JsonRecord = std::map<std::string, std::string, std::less<>>;

// Bad JSON, a document that is not an object, or nesting deeper than kMaxJsonDepth is an error
// saying so; nothing throws.
Result<JsonRecord> parseJsonRecord(std::string_view text);

} // namespace ct
