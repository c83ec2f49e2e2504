#pragma once
// The backend in a desktop window: each frame polls the window's events, steps the scene by the
// real time the last frame took (at most 0.25 s; 0.02 s for the first), draws, shows and sleeps
// to the scene's frame rate (or the cap the app set). Closing the window requests the scene's quit. The sound device is
// opened apart (openAudio, openAudioInBackground), so a machine without sound still gets its window.
#include "platform/audio/AudioDevice.h"
#include "platform/backend/Backend.h"
#include "platform/backend/sdl/SdlBackend.h"

#include <atomic>
#include <thread>

namespace ct {

class WindowBackend final : public Backend {
public:
    explicit WindowBackend(Scene& scene) : m_input(scene) {}
    // The sound device closes (the scene's mixer goes silent), then the window.
    ~WindowBackend() override;

    Result<> open(const WindowConfig& config) { return m_window.open(m_input.scene(), config); }
    // Opens the sound device and plays the scene's mixer on it. An error leaves the game silent.
    Result<> openAudio();
    // Opens the sound device on a thread of its own while frames go on, so a driver that is slow
    // to answer, or one that fails and falls back to the silent driver, holds no frame back. The
    // first frame after it opened plays the scene's mixer on it (sounds under way start then)
    // and logs "Sound is off: <why>" or "Sound: <why the default driver failed>". Standard error
    // is parked on the null device until then, as during openAudio.
    void openAudioInBackground();
    // Waits for an opening under way and finishes it as the next frame would (before the caller
    // writes to standard error, say). Does nothing when none is under way.
    void settleAudio();

    void frame() override;
    HeadlessDriver& input() override { return m_input; }
    Result<> saveScreenshot(const std::string& pngPath) override { return m_window.saveScreenshot(pngPath); }
    AudioDevice* audioDevice() override { return !m_audioThread.joinable() && m_audio.isOpen() ? &m_audio : nullptr; }
    const FrameStats& frameStats() const override { return m_stats; }
    SdlBackend& window() { return m_window; }
    // Frames per second the loop sleeps to instead of the scene's target frame rate; 0: uncapped.
    void setFrameRateCap(std::optional<int> fps) { m_window.setFrameRateCap(fps); }

private:
    Result<> openQuietly();
    void attachAudio();

    HeadlessDriver m_input; // input a script writes; the window's own events go in by pollEvents
    SdlBackend m_window;
    AudioDevice m_audio;
    std::thread m_audioThread; // the background opening; m_audio is its alone until joined
    std::atomic<bool> m_audioOpened{false};
    Result<> m_audioResult;
    float m_dt = 1.0f / 50.0f;
    FrameStats m_stats;
};

} // namespace ct
