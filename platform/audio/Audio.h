#pragma once
// Sound as the game sees it: clips (mono float samples made in code), one source per object, and
// a global volume. A source's playing state follows its clip's length in real (unscaled) time, so
// it reads the same headless and with a device; the mixer service plays what sources start.
#include "platform/core/Component.h"

#include <memory>
#include <string>
#include <vector>

namespace ct {

class AudioClip {
public:
    static constexpr int kSampleRate = 44100;
    AudioClip(std::string name, std::vector<float> samples) : m_name(std::move(name)), m_samples(std::move(samples)) {}
    const std::string& name() const { return m_name; }
    float length() const { return static_cast<float>(m_samples.size()) / kSampleRate; }
    const std::vector<float>& samples() const { return m_samples; }

private:
    std::string m_name;
    std::vector<float> m_samples;
};
using AudioClipPtr = std::shared_ptr<const AudioClip>;

// The game's synthesised clips by name: "click", "pickup", "sizzle", "ding", "burn", "trash",
// "coins", "win", "lose", "music", "tick", ... Unknown names give nullptr.
AudioClipPtr builtinClip(const std::string& name);

class AudioSource final : public Component {
public:
    AudioClipPtr clip;
    float volume = 1;
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;

    void play();                                   // restarts the clip from its start
    void playOneShot(AudioClipPtr c, float volumeScale = 1); // over whatever plays
    void stop();
    void pause();
    void unPause();
    bool isPlaying() const;
    float time() const;                            // seconds into the clip

protected:
    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;

private:
    friend class AudioMixer;
    double m_startedAt = -1;    // unscaled time of play(); < 0: stopped
    double m_pausedAt = -1;
    uint64_t m_voice = 0;       // the mixer's voice for the clip, 0: none
};

// Scene-wide: global volume and the device (a real one when the window backend opened it).
class AudioMixer;
float globalVolume(Scene& scene);
void setGlobalVolume(Scene& scene, float v);

} // namespace ct
