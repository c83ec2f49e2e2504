#pragma once
// The sound device, owned by what opened it (the window backend). Mixers of scenes play on it
// once attached (AudioMixer::attachDevice); a mixer without a device, or on a closed one, runs
// silent on the clock. Its channels mix clips straight from their samples (no converted copy),
// each at a volume of 0..128, adding up and clipping. Open at most one AudioDevice at a time.
// Destroying the device closes it and detaches every mixer still attached.
#include "platform/core/Result.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ct {

class AudioClip;
class AudioMixer;

class AudioDevice {
public:
    AudioDevice();
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // The platform's default driver first, SDL's dummy driver if that fails; an error with both
    // reasons when neither opens. Opening an open device does nothing and succeeds.
    Result<> open();
    // Halts every channel and closes; attached mixers' voices go on silently on the clock.
    void close();
    bool isOpen() const { return m_open; }
    // Why the default driver failed when the dummy one is in use; empty otherwise.
    const std::string& fallbackReason() const { return m_fallbackReason; }
    // The driver in use ("pulseaudio", "alsa", "dummy", ...); empty while closed.
    const std::string& driver() const { return m_driver; }
    // Channels sounding right now (0 while closed).
    int soundingChannels() const;

private:
    friend class AudioMixer;
    struct Channels; // what the device's callback mixes, behind the device lock

    // Channel operations; each does nothing on a closed device or an unknown channel.
    int takeChannel(); // -1 when none can be had
    void freeChannel(int channel);
    // Starts `clip` on `channel` from its start at `volume` (0..128); false when it has no samples.
    bool play(int channel, const std::shared_ptr<const AudioClip>& clip, bool loop, int volume);
    void halt(int channel);
    void pause(int channel, bool paused);
    void setVolume(int channel, int volume);
    int volume(int channel) const; // -1 for none
    uint64_t epoch() const { return m_epoch; }

    bool m_open = false;
    uint32_t m_id = 0;    // the SDL audio device
    uint64_t m_epoch = 0; // bumped on every open: channels of an older opening are void
    std::string m_driver;
    std::string m_fallbackReason;
    std::vector<bool> m_taken; // by a voice; a released channel may still drain its tail
    std::unique_ptr<Channels> m_channels;
    std::vector<AudioMixer*> m_mixers; // attached, for the detach at destruction
};

} // namespace ct
