#pragma once
// Figures of the whole process, for a run's closing "stats:" line.
#include <chrono>

namespace ct {

// When the process started (the kernel's start time, to its 10 ms tick, read once at load and
// placed on the steady clock; where that cannot be read, when this library was loaded).
std::chrono::steady_clock::time_point processStart();
// CPU seconds the process used so far, every thread, user and system.
double processCpuSeconds();
// The most resident memory the process held so far, in MiB.
double peakResidentMb();

} // namespace ct
