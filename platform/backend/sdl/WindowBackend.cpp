#include "platform/backend/sdl/WindowBackend.h"

#include "platform/audio/AudioMixer.h"

namespace ct {

WindowBackend::~WindowBackend() {
    if (auto* mixer = m_input.scene().findService<AudioMixer>(); mixer && mixer->device() == &m_audio)
        mixer->attachDevice(nullptr);
    m_audio.close();
    m_window.close();
}

Result<> WindowBackend::openAudio() {
    if (auto opened = m_audio.open(); !opened) return opened;
    // SDL's dummy driver plays nothing: the mixer stays unattached, so no clip is made or
    // converted for it (sources still run on the clock).
    if (m_audio.driver() != "dummy") m_input.scene().service<AudioMixer>().attachDevice(&m_audio);
    return {};
}

void WindowBackend::frame() {
    Scene& scene = m_input.scene();
    auto begun = FrameStats::Clock::now();
    if (!m_window.pollEvents()) scene.requestQuit();
    scene.step(m_dt);
    m_window.render();
    bool shown = m_window.present();
    m_stats.add(begun, FrameStats::Clock::now(), shown);
    m_dt = m_window.pace();
}

} // namespace ct
