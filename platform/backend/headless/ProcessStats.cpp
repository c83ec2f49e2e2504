#include "platform/backend/headless/ProcessStats.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

namespace ct {

namespace {

using Clock = std::chrono::steady_clock;

// Seconds from the process's start to now by the kernel's boot-time clock, or a negative value.
double secondsSinceKernelStart() {
#if defined(__linux__)
    std::FILE* f = std::fopen("/proc/self/stat", "r");
    if (!f) return -1;
    char buf[1024] = {};
    size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    buf[n] = 0;
    // The command name may hold spaces and parentheses: fields count from the last ')'.
    const char* p = std::strrchr(buf, ')');
    if (!p) return -1;
    // After ')' come field 3 (state) onwards; the start time is field 22.
    unsigned long long start = 0;
    int field = 2;
    for (const char* c = p + 1; *c; ++c) {
        if (*c != ' ') continue;
        ++field;
        if (field == 22) {
            start = std::strtoull(c + 1, nullptr, 10);
            break;
        }
    }
    if (field != 22) return -1;
    timespec now{};
    if (clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1;
    double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    double up = static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
    return up - static_cast<double>(start) / ticks;
#else
    return -1;
#endif
}

const Clock::time_point s_start = [] {
    Clock::time_point now = Clock::now();
    double since = secondsSinceKernelStart();
    if (since < 0 || since > 60) return now;
    return now - std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(since));
}();

} // namespace

Clock::time_point processStart() { return s_start; }

double processCpuSeconds() {
    rusage u{};
    if (getrusage(RUSAGE_SELF, &u) != 0) return 0;
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double peakResidentMb() {
    rusage u{};
    if (getrusage(RUSAGE_SELF, &u) != 0) return 0;
    return static_cast<double>(u.ru_maxrss) / 1024.0; // kilobytes on Linux
}

} // namespace ct
