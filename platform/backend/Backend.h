#pragma once
// What runs the frame loop for the app and for play scripts: a window (WindowBackend) or none
// (HeadlessBackend). One frame() takes the events that arrived, steps the scene once, and shows
// the result where there is somewhere to show it. Input a script gives goes through input()
// between frames and is seen by the next step, the same way in both.
#include "platform/backend/headless/HeadlessDriver.h"
#include "platform/core/Result.h"

#include <algorithm>

#include <chrono>
#include <optional>
#include <string>

namespace ct {

class AudioDevice;

// What a run's frames cost, kept by the backend. A frame's work is its events, step, drawing and
// showing, without the sleep to the frame-rate cap. Shown: the window swapped a new picture in
// (a frame that would look the same is not redrawn); headless, every finished frame counts.
struct FrameStats {
    using Clock = std::chrono::steady_clock;
    uint64_t frames = 0;
    uint64_t shown = 0;
    double workSeconds = 0;
    double worstSeconds = 0;
    std::optional<Clock::time_point> firstBegun, firstShown, lastEnded;

    void add(Clock::time_point begun, Clock::time_point ended, bool wasShown) {
        double s = std::chrono::duration<double>(ended - begun).count();
        ++frames;
        workSeconds += s;
        worstSeconds = std::max(worstSeconds, s);
        if (!firstBegun) firstBegun = begun;
        lastEnded = ended;
        if (!wasShown) return;
        ++shown;
        if (!firstShown) firstShown = ended;
    }
};

class Backend {
public:
    virtual ~Backend() = default;

    virtual void frame() = 0;
    // Pointer and keys as calls between frames (screen pixels, origin lower-left).
    virtual HeadlessDriver& input() = 0;
    // Writes the last frame shown as PNG; an error where nothing is drawn.
    virtual Result<> saveScreenshot(const std::string& pngPath) = 0;
    // The sound device the backend opened, or nullptr when it plays silent (sources still follow
    // their clips' lengths on the clock).
    virtual AudioDevice* audioDevice() = 0;
    virtual const FrameStats& frameStats() const = 0;

    Scene& scene() { return input().scene(); }
};

} // namespace ct
