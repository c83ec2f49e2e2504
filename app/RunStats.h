#pragma once
// The closing line of --stats:
//   stats: frames=N drawn=N fps=F mean_ms=F worst_ms=F cpu=F first_frame_ms=F peak_rss_mb=F
// frames: frames run; drawn: frames whose picture was shown (headless: every frame); fps: drawn
// frames per wall second of the frame loop (first frame begun to last frame ended); mean_ms and
// worst_ms: a frame's work without the sleep to the cap; cpu: CPU seconds of the whole process
// per wall second since it started; first_frame_ms: from process start to the first frame shown;
// peak_rss_mb: the most resident memory, MiB.
#include "platform/backend/Backend.h"

#include <string>

namespace ct {

struct ProcessFigures {
    std::chrono::steady_clock::time_point start; // the process's start
    std::chrono::steady_clock::time_point now;
    double cpuSeconds = 0;
    double peakRssMb = 0;
};

std::string statsLine(const FrameStats& frames, const ProcessFigures& process);
// The figures of this process as they stand.
ProcessFigures currentProcessFigures();

} // namespace ct
