/*
 * Numbers each line and records it in up to three places: m_recent holds the latest lines, m_seen
 * a count and last number per distinct text, and m_out the echo waiting for standard output.
 * Searches read m_seen, so they can still find lines gone from m_recent; nothing is written until
 * flush.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace ct {

Log::~Log() { flush(true); }

void Log::info(std::string_view line) { add(line); }

void Log::error(std::string_view line) { add(line); }

void Log::add(std::string_view line) {
    size_t number = m_total++;
    m_recent.emplace_back(line);
    if (m_recent.size() > kKeptLines) m_recent.pop_front();
    auto it = m_seen.find(m_recent.back());
    if (it == m_seen.end()) {
        if (m_seen.size() >= kKeptTexts) {
            // Drop the texts seen longest ago, an eighth at a time, so this stays rare.
            std::vector<size_t> lasts;
            lasts.reserve(m_seen.size());
            for (const auto& [text, s] : m_seen) lasts.push_back(s.last);
            // Last numbers are unique, so exactly the entries before the cut go: with 80 texts the
            // cut is index 10 and ten are dropped.
            auto cut = lasts.begin() + static_cast<std::ptrdiff_t>(lasts.size() / 8);
            std::nth_element(lasts.begin(), cut, lasts.end());
            size_t oldest = *cut;
            std::erase_if(m_seen, [&](const auto& kv) { return kv.second.last < oldest; });
        }
        it = m_seen.emplace(m_recent.back(), Seen{}).first;
    }
    it->second.count++;
    it->second.last = number;
    if (m_echo) echo(line);
}

void Log::echo(std::string_view line) {
    // A repeat is only counted; the note is added when a different line comes or the run ends, so
    // a streak can span flushes.
    if (m_haveLastEcho && line == m_lastEcho) {
        ++m_repeats;
        return;
    }
    endRepeats();
    m_out.append(line);
    m_out.push_back('\n');
    m_lastEcho.assign(line);
    m_haveLastEcho = true;
}

void Log::endRepeats() {
    if (m_repeats > 0)
        m_out += fmt::format("(the line above repeated {} more time{})\n", m_repeats, m_repeats == 1 ? "" : "s");
    m_repeats = 0;
}

void Log::flush(bool endRun) {
    if (endRun) {
        endRepeats();
        m_haveLastEcho = false;
    }
    if (m_out.empty()) return;
    std::fwrite(m_out.data(), 1, m_out.size(), stdout);
    std::fflush(stdout);
    m_out.clear();
}

void Log::clear() {
    m_recent.clear();
    m_seen.clear();
    m_total = 0;
}

std::vector<std::string> Log::linesSince(size_t from) const {
    size_t first = m_total - m_recent.size(); // number of the oldest kept line
    // With m_total 10 and 4 lines kept, first is 6: from 8 skips 2, from 3 returns all 4, from 20
    // none.
    size_t skip = from > first ? std::min(from - first, m_recent.size()) : 0;
    return {m_recent.begin() + static_cast<std::ptrdiff_t>(skip), m_recent.end()};
}

std::string Log::lastLine() const { return m_recent.empty() ? std::string() : m_recent.back(); }

bool Log::contains(std::string_view text, size_t from) const {
    for (const auto& [line, s] : m_seen)
        if (s.last >= from && line.find(text) != std::string::npos) return true;
    return false;
}

size_t Log::count(std::string_view text) const {
    size_t n = 0;
    // Texts dropped from m_seen take their counts with them, so the sum can fall short of the
    // lines logged.
    for (const auto& [line, s] : m_seen)
        if (line.find(text) != std::string::npos) n += s.count;
    return n;
}

} // namespace ct
