#pragma once
// Runs a scene in a desktop window: SDL2 for the window, input and app events, OpenGL through
// GlRenderer for drawing. WindowBackend (the app's Backend) runs the loop
//     open(scene, config); while (pollEvents()) { scene.step(dt); render(); present(); dt = pace(); }
// Input: pollEvents() feeds this frame's events into Input::of(scene); present() ends the frame's
// input (its down/up edges clear, as the headless driver clears them after each step), so input
// a play script writes between frames is seen by the next step. The pointer is mouse button 0
// and touch 0 at once, as on a phone: a real touch drives the mouse too, and SDL's mouse events
// made from touches are dropped so one tap is one action. A press and a release that arrive in
// the same poll are spread over two frames. Escape and the Android back key are Key::Escape.
// F11 toggles fullscreen. The window size and fullscreen state are kept in the settings store
// under "window.width", "window.height" and "window.fullscreen". Losing focus, minimising or going
// to the background calls scene.notifyApplicationPause(true); coming back, (false).
#include "platform/core/Result.h"
#include "platform/core/Scene.h"
#include "platform/render/GlRenderer.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ct {

struct WindowConfig {
    std::string title = "Countertop";
    int width = 0; // 0: the remembered size, else 1280 x 720
    int height = 0;
    std::optional<bool> fullscreen; // unset: as remembered
    bool remember = true;           // keep size and fullscreen changes in the settings store
    int msaaSamples = -1;           // 0: none; < 0: 4 on a hardware GL, none on a software one
    bool vsync = false;             // pacing sleeps to the scene's target frame rate anyway
};

class SdlBackend {
public:
    SdlBackend();
    ~SdlBackend();
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // True when a window can be opened here (a display server is reachable); the connection is
    // then kept for the process, so a window opened next does not connect again.
    static bool displayAvailable();

    Result<> open(Scene& scene, const WindowConfig& config);
    void close();
    bool isOpen() const;

    // Feeds window events into the scene; false once the window was closed or a quit requested.
    bool pollEvents();
    void render();
    // Shows the frame drawn and ends the frame's input; true when a new picture was swapped in.
    bool present();
    // Sleeps until the next frame is due at scene.time().targetFrameRate, or at the cap when one
    // is set (never spins); returns the real seconds since the previous call, at most 0.25, for
    // the next step.
    float pace();
    // Overrides the scene's target frame rate for pacing; 0 or less: uncapped; unset: the scene's.
    void setFrameRateCap(std::optional<int> fps);

    // Writes the last frame drawn as PNG. The scene is drawn once more as it stands (the same
    // picture unless it stepped since) into a buffer of its own, 4x multisampled, and read back;
    // this works on every GL and leaves the window alone.
    Result<> saveScreenshot(const std::string& pngPath);
    // The same picture as RGBA8, rows bottom to top.
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;

    void setFullscreen(bool on);
    // A new window size in window units (ignored while fullscreen); remembered like a drag.
    void resize(int width, int height);
    bool fullscreen() const;
    bool paused() const; // the app is in the background or without focus
    // A bare one-quad frame instead of the scene (a benchmark's yardstick).
    void renderBaseline();
    const RenderStats& stats() const;
    // The renderer while the window is open (tests compare its shown frame with a capture).
    GlRenderer* renderer();
    // Whether frames are shown by copying the parts that changed out of a back buffer that keeps
    // its pixels (a software GL on X11), rather than by swapping buffers.
    bool showsByCopying() const;
    std::string driverDescription() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

} // namespace ct
