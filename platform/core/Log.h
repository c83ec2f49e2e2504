#pragma once
// The game's log: one line per call, in the game's own words. What is kept is bounded, so a level
// that logs every frame for hours stays flat: the most recent kKeptLines lines, and for each
// distinct text (up to kKeptTexts of them, the longest unseen dropped first) how often and when
// it was last logged, which is all `expect log` and the tests ask. Lines are numbered from 0 in
// the order logged; lineCount() is the number of the next one.
// Echo (the app turns it on) goes to standard output through a buffer that flush() writes; the
// scene flushes once per frame and at quit. On the terminal a run of identical lines shows once,
// followed, when the run ends, by one line "(the line above repeated N more times)".
#include <fmt/format.h>

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ct {

class Log {
public:
    static constexpr size_t kKeptLines = 4096;
    static constexpr size_t kKeptTexts = 16384;

    Log() = default;
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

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

    size_t lineCount() const { return m_total; }
    // The kept lines numbered `from` and later, oldest first (older ones are gone).
    std::vector<std::string> linesSince(size_t from) const;
    // The last line logged; empty before the first.
    std::string lastLine() const;
    // True if a line numbered `from` or later contains `text`.
    bool contains(std::string_view text, size_t from = 0) const;
    // Lines logged that contain `text`.
    size_t count(std::string_view text) const;
    void setEcho(bool on) { m_echo = on; }
    // Writes what echo buffered and flushes standard output. A pending repeat count stays
    // pending unless `endRun` (at quit), so a line logged every frame prints once.
    void flush(bool endRun = false);
    void clear();

private:
    struct Seen {
        size_t count = 0;
        size_t last = 0; // number of its latest line
    };
    void add(std::string_view line);
    void echo(std::string_view line);
    void endRepeats();

    std::deque<std::string> m_recent;
    std::unordered_map<std::string, Seen> m_seen;
    size_t m_total = 0;
    bool m_echo = false;
    std::string m_out;      // echo not yet written
    std::string m_lastEcho; // the line a run of repeats repeats
    uint64_t m_repeats = 0; // of m_lastEcho since it was printed
    bool m_haveLastEcho = false;
};

} // namespace ct
