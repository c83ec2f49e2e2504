#pragma once
// The scene's audio mixer: the global volume and a voice for every sound a source has started.
// Voices always run on the scene's unscaled clock, so sources behave the same headless; while an
// open AudioDevice is attached each voice also plays on a device channel. Voices under way when a
// device is attached start on it then.
#include "platform/audio/Audio.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Scene.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ct {

class AudioMixer final : public Service {
public:
    explicit AudioMixer(Scene& scene) : m_scene(scene) {}
    ~AudioMixer() override;

    // Plays from now on through `device` (nullptr: silent). The voices' channels on a former
    // device are halted and given back; voices sounding now start on the new one from their
    // clip's beginning (a paused one waits paused there), their clocks unchanged. The device
    // outlives the attachment or detaches the mixer when it goes.
    void attachDevice(AudioDevice* device);
    AudioDevice* device() const { return m_device; }

    float globalVolume() const { return m_globalVolume; }
    void setGlobalVolume(float v);

    // The level the source's main clip is mixed at (0 when it is not playing).
    float effectiveVolume(const AudioSource& source) const;
    // The device channel volume (0..128) of the source's main clip; -1 when it has no channel.
    int deviceVolume(const AudioSource& source) const;
    // Voices still sounding: main clips and one-shots of every source.
    size_t voiceCount() const { return m_voices.size(); }

    // Ends the voices whose clip has run out and sends changed volumes to the device.
    void onEndOfFrame() override;

private:
    friend class AudioSource;
    friend class AudioDevice;
    struct Voice {
        uint64_t id = 0;
        Weak<AudioSource> owner;
        AudioClipPtr clip;
        float scale = 1; // the one-shot's volume scale; 1 for main clips
        bool loop = false;
        double startedAt = 0;
        double pausedAt = -1;
        int channel = -1;         // device channel, -1: none
        uint64_t deviceEpoch = 0; // the device opening the channel belongs to
        int appliedVolume = -1;   // last volume sent to the channel
    };

    uint64_t startVoice(AudioSource& owner, AudioClipPtr clip, bool loop, float scale);
    void stopVoice(uint64_t id);
    void stopVoicesOf(const AudioSource& owner);
    void pauseVoice(uint64_t id, double now);
    void resumeVoice(uint64_t id, double now);
    Voice* findVoice(uint64_t id);
    const Voice* findVoice(uint64_t id) const;
    float levelOf(const Voice& v) const;
    void applyVolume(Voice& v);
    void release(Voice& v, bool halt);
    // Starts the voice on a channel of the attached open device, if there is one.
    void playOnDevice(Voice& v);
    bool onDevice(const Voice& v) const;

    Scene& m_scene;
    float m_globalVolume = 1;
    uint64_t m_nextVoice = 1;
    std::vector<Voice> m_voices;
    AudioDevice* m_device = nullptr;
};

} // namespace ct
