#pragma once
// The scene's audio mixer: the global volume and a voice for every sound a source has started.
// Voices always run on the scene's unscaled clock, so sources behave the same headless; while the
// process's audio device is open each voice also plays on a device channel. The device is one per
// process and shared by every scene; plays started before it opened stay silent.
#include "platform/audio/Audio.h"
#include "platform/core/Scene.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ct {

class AudioMixer final : public Service {
public:
    explicit AudioMixer(Scene& scene) : m_scene(scene) {}
    ~AudioMixer() override;

    // Opens the audio device: the platform's default driver first, SDL's dummy driver if that
    // fails. Returns false, with both reasons in *error, when neither opens; the game then runs
    // silent and every source still follows its clips' lengths. On success through the dummy driver
    // *error says why the default one failed; otherwise it is cleared. Opening an open device does
    // nothing and succeeds.
    static bool openDevice(std::string* error = nullptr);
    // Halts every channel and closes the device; voices go on silently on the clock.
    static void closeDevice();
    static bool deviceOpen();
    // The driver in use ("pulseaudio", "alsa", "dummy", ...); empty while closed.
    static std::string deviceDriver();
    // Channels the device is sounding right now (0 while closed).
    static int soundingChannels();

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

    Scene& m_scene;
    float m_globalVolume = 1;
    uint64_t m_nextVoice = 1;
    std::vector<Voice> m_voices;
};

} // namespace ct
