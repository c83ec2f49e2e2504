/*
 * Turns frame timings and process figures into the one-line stats report; the figures are passed
 * in, so the formatting itself reads no clock.
 */
#include "app/RunStats.h"

#include "platform/backend/headless/ProcessStats.h"

#include <fmt/format.h>

namespace ct {

std::string statsLine(const FrameStats& f, const ProcessFigures& p) {
    using Seconds = std::chrono::duration<double>;
    // Without both a begun and an ended frame this stays 0, and fps then skips its division.
    double loop = f.firstBegun && f.lastEnded ? Seconds(*f.lastEnded - *f.firstBegun).count() : 0;
    double fps = loop > 0 ? static_cast<double>(f.shown) / loop : 0;
    // Work of 0.5 s over 100 frames prints as 5.000 ms.
    double mean = f.frames ? f.workSeconds / static_cast<double>(f.frames) * 1000 : 0;
    double life = Seconds(p.now - p.start).count();
    double cpu = life > 0 ? p.cpuSeconds / life : 0;
    double first = f.firstShown ? Seconds(*f.firstShown - p.start).count() * 1000 : 0;
    return fmt::format("stats: frames={} drawn={} fps={:.1f} mean_ms={:.3f} worst_ms={:.3f} cpu={:.3f} "
                       "first_frame_ms={:.1f} peak_rss_mb={:.1f}",
                       f.frames, f.shown, fps, mean, f.worstSeconds * 1000, cpu, first, p.peakRssMb);
}

ProcessFigures currentProcessFigures() {
    return {processStart(), std::chrono::steady_clock::now(), processCpuSeconds(), peakResidentMb()};
}

} // namespace ct
