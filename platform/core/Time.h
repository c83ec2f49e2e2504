#pragma once
#include <cstdint>

namespace ct {

// Frame time as the game sees it. `deltaTime` is scaled seconds of the current frame,
// `unscaledDeltaTime` real seconds. Written only by the frame loop.
struct Time {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    double time = 0;               // scaled seconds since the app started
    double unscaledTime = 0;       // real seconds since the app started
    double timeSinceLevelLoad = 0; // scaled seconds since the active scene loaded
    float timeScale = 1;
    int targetFrameRate = 60; // the desktop loop sleeps to it; <= 0 means uncapped
    uint64_t frameCount = 0;  // frames begun, the current one included
};

} // namespace ct
