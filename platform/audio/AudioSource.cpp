/*
 * Drives a source's main clip and one-shots, and makes a clip's samples on first use. The source
 * keeps its own start and pause times beside the mixer's voice, both on the unscaled clock, so
 * isPlaying and time need no mixer. The two records must change together.
 */
#include "platform/audio/Audio.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

#include <cmath>

namespace ct {

double AudioSource::now() const { return scene().time().unscaledTime; }

void AudioSource::stopMain() {
    if (m_voice != 0)
        if (auto* mixer = scene().findService<AudioMixer>()) mixer->stopVoice(m_voice);
    m_voice = 0;
    m_playing.reset();
    m_startedAt = -1;
    m_pausedAt = -1;
}

const std::vector<float>& AudioClip::samples() const {
    std::lock_guard lock(m_mutex);
    if (!m_made) {
        // The maker runs once, under the lock, and is then dropped. Its result is cut or
        // zero-padded to the promised count, so length and data agree.
        m_samples = m_make ? m_make() : std::vector<float>{};
        m_samples.resize(m_count, 0.0f);
        m_make = nullptr;
        m_made = true;
    }
    return m_samples;
}

bool AudioClip::made() const {
    std::lock_guard lock(m_mutex);
    return m_made;
}

void AudioSource::playIfSilent(AudioClipPtr c) {
    // The clip is replaced even while another plays; that one keeps sounding from m_playing.
    clip = std::move(c);
    if (clip && !isPlaying()) play();
}

void AudioSource::play() {
    stopMain();
    if (!isActiveAndEnabled() || !clip || clip->sampleCount() == 0) return;
    m_playing = clip;
    // Copied, so changing `loop` later does not affect the sound under way.
    m_looping = loop;
    m_startedAt = now();
    m_voice = scene().service<AudioMixer>().startVoice(*this, clip, loop, 1);
}

void AudioSource::playOneShot(AudioClipPtr c, float volumeScale) {
    if (!isActiveAndEnabled() || !c || c->sampleCount() == 0) return;
    scene().service<AudioMixer>().startVoice(*this, std::move(c), false, volumeScale);
}

void AudioSource::stop() {
    stopMain();
    // Ends the one-shots, whose ids the source does not keep.
    if (auto* mixer = scene().findService<AudioMixer>()) mixer->stopVoicesOf(*this);
}

void AudioSource::pause() {
    if (!isPlaying()) return;
    m_pausedAt = now();
    if (auto* mixer = scene().findService<AudioMixer>()) mixer->pauseVoice(m_voice, m_pausedAt);
}

void AudioSource::unPause() {
    if (m_startedAt < 0 || m_pausedAt < 0) return;
    double t = now();
    m_startedAt += t - m_pausedAt;
    m_pausedAt = -1;
    // The same t goes to both records, so they shift equally.
    if (auto* mixer = scene().findService<AudioMixer>()) mixer->resumeVoice(m_voice, t);
}

bool AudioSource::isPlaying() const {
    if (!m_playing || m_startedAt < 0 || m_pausedAt >= 0) return false;
    return m_looping || now() - m_startedAt < m_playing->length();
}

float AudioSource::time() const {
    if (!m_playing || m_startedAt < 0) return 0;
    double elapsed = (m_pausedAt >= 0 ? m_pausedAt : now()) - m_startedAt;
    double len = m_playing->length();
    if (m_looping) return static_cast<float>(std::fmod(elapsed, len));
    // A clip that has run out reads 0, not its length.
    return elapsed < len ? static_cast<float>(elapsed) : 0.0f;
}

void AudioSource::onEnabled() {
    if (playOnAwake && clip) play();
}

void AudioSource::onDisabled() { stop(); }

void AudioSource::onDestroyed() { stop(); }

} // namespace ct
