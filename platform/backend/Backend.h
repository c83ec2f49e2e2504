#pragma once
// What runs the frame loop for the app and for play scripts: a window (WindowBackend) or none
// (HeadlessBackend). One frame() takes the events that arrived, steps the scene once, and shows
// the result where there is somewhere to show it. Input a script gives goes through input()
// between frames and is seen by the next step, the same way in both.
#include "platform/backend/headless/HeadlessDriver.h"
#include "platform/core/Result.h"

#include <string>

namespace ct {

class AudioDevice;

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

    Scene& scene() { return input().scene(); }
};

} // namespace ct
