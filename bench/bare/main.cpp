// countertop_bare: the bare SDL + GL loop (bench/BareLoop.h) as a process of its own, for the
// figures only a whole process has. Prints, at exit, the line the game's --stats prints:
//   stats: frames=N drawn=N fps=F mean_ms=F worst_ms=F cpu=F first_frame_ms=F peak_rss_mb=F
// usage: countertop_bare [--frames N | --seconds S] [--fps N]   (default: 1 frame, uncapped)
#include "bench/BareLoop.h"
#include "platform/backend/headless/ProcessStats.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    long frames = 1;
    double seconds = 0;
    int fps = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--frames")) frames = std::max(1L, std::atol(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--seconds")) seconds = std::atof(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--fps")) fps = std::max(0, std::atoi(argv[i + 1]));
    }
    using Clock = std::chrono::steady_clock;
    ct::BareLoop bare;
    std::string why;
    if (!bare.open(why)) {
        std::fprintf(stderr, "countertop_bare: %s\n", why.c_str());
        return 1;
    }
    long n = 0;
    double work = 0, worst = 0;
    Clock::time_point first{}, start = Clock::now(), due = start;
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(fps ? 1.0 / fps : 0));
    while (seconds > 0 ? Clock::now() - start < std::chrono::duration<double>(seconds) : n < frames) {
        Clock::time_point t0 = Clock::now();
        bare.frame();
        Clock::time_point t1 = Clock::now();
        if (n == 0) first = t1;
        double s = std::chrono::duration<double>(t1 - t0).count();
        work += s;
        worst = std::max(worst, s);
        ++n;
        if (fps > 0) {
            due += period;
            if (Clock::now() < due) SDL_Delay(static_cast<Uint32>(std::chrono::duration<double, std::milli>(due - Clock::now()).count()));
            else due = Clock::now();
        }
    }
    Clock::time_point end = Clock::now();
    double loop = std::chrono::duration<double>(end - start).count();
    double life = std::chrono::duration<double>(end - ct::processStart()).count();
    std::printf("stats: frames=%ld drawn=%ld fps=%.1f mean_ms=%.3f worst_ms=%.3f cpu=%.3f first_frame_ms=%.1f "
                "peak_rss_mb=%.1f\n",
                n, n, loop > 0 ? n / loop : 0, work / n * 1000, worst * 1000, ct::processCpuSeconds() / life,
                std::chrono::duration<double, std::milli>(first - ct::processStart()).count(), ct::peakResidentMb());
    return 0;
}
