/*
 * Keeps background music going across scenes with one live instance and one audio source. Songs
 * are played without looping; onUpdate notices when the source has gone silent and plays
 * currentSong again, and changeMusic moves that index on.
 */
#include "shell/Manager_Music.h"

#include "platform/core/Singleton.h"
#include "shell/StoredVolume.h"

namespace ct {

void Manager_Music::onCreated() {
    // A copy that loses the claim stays idle: its start and update return early.
    m_live = claimSingleton(*this, instance);
    if (!m_live) return;
    m_source = object().getComponent<AudioSource>();
    if (!m_source) m_source = &object().addComponent<AudioSource>();
}

void Manager_Music::onStarted() {
    if (!m_live) return;
    object().keepAcrossLoads();
    m_source->volume = storedVolume(scene(), "musicvolume");
}

void Manager_Music::onUpdate() {
    // A disabled source is left alone, so pauseMusic holds until resumeMusic.
    if (!m_live || songs.empty() || !m_source->isActiveAndEnabled() || m_source->isPlaying()) return;
    const int n = static_cast<int>(songs.size());
    // With three songs, -1 gives (-1 + 3) % 3 = 2.
    currentSong = ((currentSong % n) + n) % n; // a negative index written from outside wraps too
    playSong(static_cast<size_t>(currentSong));
}

void Manager_Music::pauseMusic() {
    if (m_source) m_source->setEnabled(false);
}

void Manager_Music::resumeMusic() {
    if (m_source) m_source->setEnabled(true);
}

void Manager_Music::changeMusic() {
    if (!m_source || songs.empty()) return;
    m_source->stop();
    currentSong = currentSong + 1 >= static_cast<int>(songs.size()) || currentSong < 0 ? 0 : currentSong + 1;
    playSong(static_cast<size_t>(currentSong));
}

void Manager_Music::StopWatchSound() {
    // currentSong is left as it is, so onUpdate returns to it after this clip ends.
    if (songs.size() >= 2) playSong(1);
}

void Manager_Music::backgroundSound() {
    if (!songs.empty()) playSong(0);
}

void Manager_Music::playSong(size_t index) {
    if (!m_source) return;
    m_source->clip = songs[index];
    m_source->loop = false;
    m_source->play();
}

void Manager_Music::onDestroyed() { releaseSingleton(*this, instance); }

} // namespace ct
