#pragma once
// The game's log: one line per call, in the game's own words. Lines are kept for tests and play
// scripts (`expect log`) and echoed to standard output when echo is on (the app turns it on).
#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

namespace ct {

class Log {
public:
    void info(std::string_view line);
    void error(std::string_view line);
    template <class... A>
    void infof(fmt::format_string<A...> f, A&&... a) {
        info(fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A>
    void errorf(fmt::format_string<A...> f, A&&... a) {
        error(fmt::format(f, std::forward<A>(a)...));
    }

    const std::vector<std::string>& lines() const { return m_lines; }
    // True if a line at or after index `from` contains `text`.
    bool contains(std::string_view text, size_t from = 0) const;
    size_t count(std::string_view text) const;
    void setEcho(bool on) { m_echo = on; }
    void clear() { m_lines.clear(); }

private:
    std::vector<std::string> m_lines;
    bool m_echo = false;
};

} // namespace ct
