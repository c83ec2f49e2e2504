#include "platform/backend/sdl/WindowBackend.h"

#include "platform/audio/AudioMixer.h"

#if defined(__unix__) || defined(__APPLE__)
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace ct {

WindowBackend::~WindowBackend() {
    if (m_audioThread.joinable()) m_audioThread.join();
    if (auto* mixer = m_input.scene().findService<AudioMixer>(); mixer && mixer->device() == &m_audio)
        mixer->attachDevice(nullptr);
    m_audio.close();
    m_window.close();
}

namespace {

// The sound libraries under SDL print their own complaints to standard error while a driver is
// probed (a machine without a sound card gets a screenful). The caller reports the outcome in one
// line, so standard error is parked on the null device for the probe and restored after it.
class QuietStderr {
public:
    QuietStderr() {
#if defined(__unix__) || defined(__APPLE__)
        std::fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        int null = open("/dev/null", O_WRONLY);
        if (m_saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
#endif
    }
    ~QuietStderr() {
#if defined(__unix__) || defined(__APPLE__)
        std::fflush(stderr);
        if (m_saved >= 0) {
            dup2(m_saved, STDERR_FILENO);
            close(m_saved);
        }
#endif
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int m_saved = -1;
};

} // namespace

Result<> WindowBackend::openQuietly() {
    QuietStderr quiet;
    return m_audio.open();
}

void WindowBackend::attachAudio() {
    // SDL's dummy driver plays nothing: the mixer stays unattached, so no clip is made or
    // converted for it (sources still run on the clock).
    if (m_audio.isOpen() && m_audio.driver() != "dummy") m_input.scene().service<AudioMixer>().attachDevice(&m_audio);
}

Result<> WindowBackend::openAudio() {
    settleAudio();
    Result<> opened = openQuietly();
    if (opened) attachAudio();
    return opened;
}

void WindowBackend::openAudioInBackground() {
    if (m_audioThread.joinable() || m_audio.isOpen()) return;
    m_audioOpened = false;
    m_audioThread = std::thread([this] {
        m_audioResult = openQuietly();
        m_audioOpened = true;
    });
}

void WindowBackend::settleAudio() {
    if (!m_audioThread.joinable()) return;
    m_audioThread.join();
    attachAudio();
    Log& log = m_input.scene().log();
    if (!m_audioResult) log.error("Sound is off: " + m_audioResult.error().message);
    else if (!m_audio.fallbackReason().empty()) log.error("Sound: " + m_audio.fallbackReason());
}

void WindowBackend::frame() {
    Scene& scene = m_input.scene();
    auto begun = FrameStats::Clock::now();
    if (m_audioOpened) settleAudio();
    if (!m_window.pollEvents()) scene.requestQuit();
    scene.step(m_dt);
    m_window.render();
    bool shown = m_window.present();
    m_stats.add(begun, FrameStats::Clock::now(), shown);
    m_dt = m_window.pace();
}

} // namespace ct
