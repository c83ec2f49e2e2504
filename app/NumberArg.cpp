/*
 * Turns a whole text into a number or an error that quotes the text. The three public parsers
 * share parseExact, which refuses empty text and leftover characters; parseWhole and parseReal
 * then apply the caller's inclusive bounds.
 */
#include "app/NumberArg.h"

#include <charconv>
#include <cmath>
#include <fmt/format.h>

namespace ct {

namespace {

// from_chars takes no '+'; one is allowed before a digit or a point.
std::string_view withoutPlus(std::string_view t) {
    // "+5" becomes "5", while "+-5" keeps its plus and is refused later.
    if (t.size() > 1 && t[0] == '+' && (std::isdigit(static_cast<unsigned char>(t[1])) || t[1] == '.'))
        return t.substr(1);
    return t;
}

template <class T>
Result<T> parseExact(std::string_view text, const char* what) {
    std::string_view t = withoutPlus(text);
    T v{};
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // Leftovers are tested before the range, so "12x" is not a number rather than cut to 12.
    if (t.empty() || ec == std::errc::invalid_argument || end != t.data() + t.size())
        return Error{fmt::format("\"{}\" is not {}", text, what)};
    if (ec == std::errc::result_out_of_range) return Error{fmt::format("{} is out of range", text)};
    return v;
}

} // namespace

Result<long long> parseWhole(std::string_view text, long long min, long long max) {
    auto v = parseExact<long long>(text, "a whole number");
    if (!v) return v;
    if (*v < min || *v > max) return Error{fmt::format("{} is not within {}..{}", text, min, max)};
    return v;
}

Result<unsigned long long> parseUnsigned(std::string_view text) {
    return parseExact<unsigned long long>(text, "a whole number >= 0");
}

Result<double> parseReal(std::string_view text, double min, double max) {
    auto v = parseExact<double>(text, "a number");
    if (!v) return v;
    // from_chars also reads "inf" and "nan", which must stop here.
    if (!std::isfinite(*v)) return Error{fmt::format("\"{}\" is not a finite number", text)};
    if (!(*v >= min && *v <= max)) return Error{fmt::format("{} is not within {}..{}", text, min, max)};
    return v;
}

} // namespace ct
