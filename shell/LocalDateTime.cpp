/*
 * Turns time points into local ISO text and reads that text, or the culture form, back. Reading
 * has two stages: readIso or readCulture checks the layout and collects plain numbers, then
 * toTimePoint checks the ranges and lets mktime apply the device's time zone. A failure in either
 * stage ends as nullopt.
 */
#include "shell/LocalDateTime.h"

#include <fmt/format.h>

#include <cctype>
#include <ctime>

namespace ct {

namespace {

std::tm toLocal(std::time_t t) {
    std::tm out{};
#ifdef _WIN32
    // The two platforms' functions take their arguments in opposite order.
    localtime_s(&out, &t);
#else
    localtime_r(&t, &out);
#endif
    return out;
}

struct Fields {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// Reads an unsigned number of minDigits..maxDigits digits at `pos`.
bool number(std::string_view s, size_t& pos, int minDigits, int maxDigits, int& out) {
    int digits = 0;
    out = 0;
    // Stops at maxDigits even when more digits follow; the caller's next literal or end check then
    // refuses the extra one.
    while (pos < s.size() && digits < maxDigits && std::isdigit(static_cast<unsigned char>(s[pos]))) {
        out = out * 10 + (s[pos] - '0');
        ++pos;
        ++digits;
    }
    return digits >= minDigits;
}

bool literal(std::string_view s, size_t& pos, char c) {
    if (pos >= s.size() || s[pos] != c) return false;
    ++pos;
    return true;
}

std::optional<Fields> readIso(std::string_view s) {
    Fields f;
    size_t p = 0;
    // The final comparison refuses trailing text such as an offset or a fraction.
    if (number(s, p, 4, 4, f.year) && literal(s, p, '-') && number(s, p, 2, 2, f.month) && literal(s, p, '-') &&
        number(s, p, 2, 2, f.day) && literal(s, p, 'T') && number(s, p, 2, 2, f.hour) && literal(s, p, ':') &&
        number(s, p, 2, 2, f.minute) && literal(s, p, ':') && number(s, p, 2, 2, f.second) && p == s.size())
        return f;
    return std::nullopt;
}

// Month/day/year, then hours:minutes:seconds, then optionally " AM" or " PM" (12-hour clock).
std::optional<Fields> readCulture(std::string_view s) {
    Fields f;
    size_t p = 0;
    if (!(number(s, p, 1, 2, f.month) && literal(s, p, '/') && number(s, p, 1, 2, f.day) && literal(s, p, '/') &&
          number(s, p, 4, 4, f.year) && literal(s, p, ' ') && number(s, p, 1, 2, f.hour) && literal(s, p, ':') &&
          number(s, p, 2, 2, f.minute) && literal(s, p, ':') && number(s, p, 2, 2, f.second)))
        return std::nullopt;
    if (p == s.size()) return f;
    std::string_view rest = s.substr(p);
    bool pm = rest == " PM", am = rest == " AM";
    if (!pm && !am) return std::nullopt;
    if (f.hour < 1 || f.hour > 12) return std::nullopt;
    // Hour 12 wraps to 0 before the PM shift: 12 AM is 0, 12 PM is 12 and 2 PM is 14.
    f.hour = f.hour % 12 + (pm ? 12 : 0);
    return f;
}

std::optional<Clock::TimePoint> toTimePoint(const Fields& f) {
    // Lower bounds are needed just for month and day: number() reads digits without a sign, so no
    // field is negative.
    if (f.month < 1 || f.month > 12 || f.day < 1 || f.day > 31 || f.hour > 23 || f.minute > 59 || f.second > 59)
        return std::nullopt;
    std::tm tm{};
    tm.tm_year = f.year - 1900;
    tm.tm_mon = f.month - 1;
    tm.tm_mday = f.day;
    tm.tm_hour = f.hour;
    tm.tm_min = f.minute;
    tm.tm_sec = f.second;
    tm.tm_isdst = -1; // the zone's own rule for that day
    std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1)) return std::nullopt;
    // mktime rolls 31 June over to 1 July: such a day is not a date.
    if (tm.tm_mday != f.day || tm.tm_mon != f.month - 1) return std::nullopt;
    return std::chrono::system_clock::from_time_t(t);
}

} // namespace

std::string formatLocalDateTime(Clock::TimePoint t) {
    // Flooring drops the fraction before the conversion, so 14:05:09.9 is written as 14:05:09.
    std::tm tm = toLocal(std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(t)));
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                       tm.tm_min, tm.tm_sec);
}

std::optional<Clock::TimePoint> parseLocalDateTime(std::string_view text) {
    // No text fits both layouts: one starts with four digits and a dash, the other with at most
    // two digits and a slash.
    if (auto f = readIso(text)) return toTimePoint(*f);
    if (auto f = readCulture(text)) return toTimePoint(*f);
    return std::nullopt;
}

} // namespace ct
