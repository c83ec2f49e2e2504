#include "shell/Manager_sound.h"

#include "platform/core/Scene.h"
#include "platform/core/Singleton.h"
#include "shell/StoredVolume.h"

namespace ct {

void Manager_sound::onCreated() {
    m_live = claimSingleton(*this, instance);
    if (!m_live) return;
    m_source = object().getComponent<AudioSource>();
    if (!m_source) m_source = &object().addComponent<AudioSource>();
}

void Manager_sound::onStarted() {
    if (!m_live) return;
    object().keepAcrossLoads();
    m_source->volume = storedVolume(scene(), "soundvolume");
}

void Manager_sound::ButtonSoundClip() { playClip(ButtonSound); }
void Manager_sound::FootStepClip() { playAny(FootSteps); }
void Manager_sound::WalkingFootStepClip() { playAny(WalkingFootSteps); }
void Manager_sound::winclip() { playClip(win); }
void Manager_sound::loseclip() { playClip(lose); }

void Manager_sound::playClip(const AudioClipPtr& clip) {
    if (!m_source) return;
    m_source->clip = clip;
    m_source->loop = false;
    m_source->play();
}

void Manager_sound::playAny(const std::vector<AudioClipPtr>& clips) {
    if (clips.empty()) return;
    playClip(clips[static_cast<size_t>(random().range(0, static_cast<int>(clips.size())))]);
}

void Manager_sound::onDestroyed() { releaseSingleton(*this, instance); }

} // namespace ct
