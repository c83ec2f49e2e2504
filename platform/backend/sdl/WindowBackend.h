#pragma once
// The backend in a desktop window: each frame polls the window's events, steps the scene by the
// real time the last frame took (at most 0.25 s; 0.02 s for the first), draws, shows and sleeps
// to the scene's frame rate (or the cap the app set). Closing the window requests the scene's quit. The sound device is
// opened apart (openAudio), so a machine without sound still gets its window.
#include "platform/audio/AudioDevice.h"
#include "platform/backend/Backend.h"
#include "platform/backend/sdl/SdlBackend.h"

namespace ct {

class WindowBackend final : public Backend {
public:
    explicit WindowBackend(Scene& scene) : m_input(scene) {}
    // The sound device closes (the scene's mixer goes silent), then the window.
    ~WindowBackend() override;

    Result<> open(const WindowConfig& config) { return m_window.open(m_input.scene(), config); }
    // Opens the sound device and plays the scene's mixer on it. An error leaves the game silent.
    Result<> openAudio();

    void frame() override;
    HeadlessDriver& input() override { return m_input; }
    Result<> saveScreenshot(const std::string& pngPath) override { return m_window.saveScreenshot(pngPath); }
    AudioDevice* audioDevice() override { return m_audio.isOpen() ? &m_audio : nullptr; }
    const FrameStats& frameStats() const override { return m_stats; }
    SdlBackend& window() { return m_window; }
    // Frames per second the loop sleeps to instead of the scene's target frame rate; 0: uncapped.
    void setFrameRateCap(std::optional<int> fps) { m_window.setFrameRateCap(fps); }

private:
    HeadlessDriver m_input; // input a script writes; the window's own events go in by pollEvents
    SdlBackend m_window;
    AudioDevice m_audio;
    float m_dt = 1.0f / 50.0f;
    FrameStats m_stats;
};

} // namespace ct
