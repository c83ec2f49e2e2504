#include "platform/core/Log.h"

#include <cstdio>

namespace ct {

void Log::info(std::string_view line) {
    m_lines.emplace_back(line);
    if (m_echo) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
}

void Log::error(std::string_view line) {
    m_lines.emplace_back(line);
    if (m_echo) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
}

bool Log::contains(std::string_view text, size_t from) const {
    for (size_t i = from; i < m_lines.size(); ++i)
        if (m_lines[i].find(text) != std::string::npos) return true;
    return false;
}

size_t Log::count(std::string_view text) const {
    size_t n = 0;
    for (const auto& l : m_lines)
        if (l.find(text) != std::string::npos) ++n;
    return n;
}

} // namespace ct
