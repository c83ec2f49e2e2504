#pragma once
// The sound device, owned by what opened it (the window backend). Mixers of scenes play on it
// once attached (AudioMixer::attachDevice); a mixer without a device, or on a closed one, runs
// silent on the clock. The library under it keeps one device per process: open at most one
// AudioDevice at a time. Destroying the device closes it and detaches every mixer still attached.
#include "platform/core/Result.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;

namespace ct {

class AudioClip;
class AudioMixer;

class AudioDevice {
public:
    AudioDevice() = default;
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
    struct Chunk {
        std::weak_ptr<const AudioClip> clip;
        Mix_Chunk* chunk = nullptr;
    };

    Mix_Chunk* chunkFor(const std::shared_ptr<const AudioClip>& clip);
    int takeChannel(); // -1 when none can be had
    void freeChannel(int channel);
    uint64_t epoch() const { return m_epoch; }

    bool m_open = false;
    uint64_t m_epoch = 0; // bumped on every open: channels of an older opening are void
    std::string m_driver;
    std::string m_fallbackReason;
    std::vector<bool> m_taken; // by a voice; a released channel may still drain its tail
    std::unordered_map<const AudioClip*, Chunk> m_chunks;
    std::vector<AudioMixer*> m_mixers; // attached, for the detach at destruction
};

} // namespace ct
