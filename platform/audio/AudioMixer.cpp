#include "platform/audio/AudioMixer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace ct {

namespace {

constexpr int kInitialChannels = 16;
constexpr int kMaxVolume = 128;

int toDeviceVolume(float level) { return static_cast<int>(std::lround(level * kMaxVolume)); }

float unitClamp(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

} // namespace

// --- the device ---

// One clip sounding on a channel. The clip is held from play() until the channel plays another
// or is halted, so the samples the callback reads stay alive.
struct AudioDevice::Channels {
    struct Channel {
        std::shared_ptr<const AudioClip> clip;
        const float* samples = nullptr;
        size_t count = 0, at = 0;
        bool loop = false, paused = false, playing = false;
        int volume = kMaxVolume;
    };
    std::vector<Channel> list;

    // Runs on the device's thread: the sum of the playing channels, each at its volume, the same
    // on both sides, clipped to full scale.
    static void mix(void* self, Uint8* stream, int bytes) {
        auto& channels = static_cast<Channels*>(self)->list;
        auto* out = reinterpret_cast<float*>(stream);
        const size_t frames = static_cast<size_t>(bytes) / (2 * sizeof(float));
        for (size_t i = 0; i < frames; ++i) {
            float sum = 0;
            for (Channel& c : channels) {
                if (!c.playing || c.paused) continue;
                if (c.at >= c.count) {
                    if (!c.loop || c.count == 0) {
                        c.playing = false;
                        continue;
                    }
                    c.at = 0;
                }
                const float v = c.samples[c.at++];
                sum += (std::isfinite(v) ? v : 0.0f) * static_cast<float>(c.volume) / kMaxVolume;
            }
            sum = std::clamp(sum, -1.0f, 1.0f);
            out[2 * i] = sum;
            out[2 * i + 1] = sum;
        }
        // A clip that ended exactly at the end of the buffer is over now, not at the next call.
        for (Channel& c : channels)
            if (c.playing && !c.loop && c.at >= c.count) c.playing = false;
    }
};

namespace {

// Opens the SDL device for 44.1 kHz stereo floats (SDL converts to what the hardware takes);
// 0 and `why` when it cannot.
SDL_AudioDeviceID openWith(const char* forcedDriver, SDL_AudioCallback mix, void* channels, std::string& why) {
    if (forcedDriver) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, forcedDriver, SDL_HINT_OVERRIDE);
    int rc = SDL_InitSubSystem(SDL_INIT_AUDIO);
    if (forcedDriver) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (rc != 0) {
        why = SDL_GetError();
        return 0;
    }
    SDL_AudioSpec want{};
    want.freq = AudioClip::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = mix;
    want.userdata = channels;
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (id == 0) {
        why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return 0;
    }
    return id;
}

// Holds the device's callback off while the channels are changed.
class DeviceLock {
public:
    explicit DeviceLock(SDL_AudioDeviceID id) : m_id(id) { SDL_LockAudioDevice(m_id); }
    ~DeviceLock() { SDL_UnlockAudioDevice(m_id); }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

private:
    SDL_AudioDeviceID m_id;
};

} // namespace

AudioDevice::AudioDevice() = default;

AudioDevice::~AudioDevice() {
    close();
    for (AudioMixer* m : m_mixers) m->m_device = nullptr;
}

Result<> AudioDevice::open() {
    if (m_open) return {};
    m_fallbackReason.clear();
    m_channels = std::make_unique<Channels>();
    m_channels->list.resize(kInitialChannels);
    std::string first, second;
    m_id = openWith(nullptr, &Channels::mix, m_channels.get(), first);
    if (m_id == 0) {
        m_id = openWith("dummy", &Channels::mix, m_channels.get(), second);
        if (m_id == 0) {
            m_channels.reset();
            return Error{"no audio device: default driver: " + first + "; dummy driver: " + second};
        }
        m_fallbackReason = "default audio driver failed (" + first + "), using the dummy driver";
    }
    m_open = true;
    ++m_epoch;
    const char* name = SDL_GetCurrentAudioDriver();
    m_driver = name ? name : "";
    m_taken.assign(m_channels->list.size(), false);
    SDL_PauseAudioDevice(m_id, 0);
    return {};
}

void AudioDevice::close() {
    if (!m_open) return;
    SDL_CloseAudioDevice(m_id); // the callback has stopped when this returns
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_channels.reset();
    m_taken.clear();
    m_id = 0;
    m_open = false;
    m_driver.clear();
}

int AudioDevice::soundingChannels() const {
    if (!m_open) return 0;
    DeviceLock lock(m_id);
    return static_cast<int>(std::count_if(m_channels->list.begin(), m_channels->list.end(),
                                          [](const Channels::Channel& c) { return c.playing; }));
}

int AudioDevice::takeChannel() {
    if (!m_open) return -1;
    DeviceLock lock(m_id);
    auto& list = m_channels->list;
    for (size_t i = 0; i < m_taken.size(); ++i) {
        if (!m_taken[i] && !list[i].playing) {
            m_taken[i] = true;
            return static_cast<int>(i);
        }
    }
    const size_t n = list.size();
    list.resize(n * 2);
    m_taken.resize(n * 2, false);
    m_taken[n] = true;
    return static_cast<int>(n);
}

void AudioDevice::freeChannel(int channel) {
    if (channel >= 0 && static_cast<size_t>(channel) < m_taken.size()) m_taken[static_cast<size_t>(channel)] = false;
}

bool AudioDevice::play(int channel, const std::shared_ptr<const AudioClip>& clip, bool loop, int volume) {
    if (!m_open || channel < 0 || static_cast<size_t>(channel) >= m_channels->list.size() || !clip) return false;
    const std::vector<float>& samples = clip->samples(); // made here, never on the device's thread
    if (samples.empty()) return false;
    std::shared_ptr<const AudioClip> previous; // let go of after the lock
    DeviceLock lock(m_id);
    Channels::Channel& c = m_channels->list[static_cast<size_t>(channel)];
    previous = std::move(c.clip);
    c = {clip, samples.data(), samples.size(), 0, loop, false, true, std::clamp(volume, 0, kMaxVolume)};
    return true;
}

void AudioDevice::halt(int channel) {
    if (!m_open || channel < 0 || static_cast<size_t>(channel) >= m_channels->list.size()) return;
    std::shared_ptr<const AudioClip> previous; // let go of after the lock
    DeviceLock lock(m_id);
    Channels::Channel& c = m_channels->list[static_cast<size_t>(channel)];
    c.playing = false;
    previous = std::move(c.clip);
    c.samples = nullptr;
    c.count = c.at = 0;
}

void AudioDevice::pause(int channel, bool paused) {
    if (!m_open || channel < 0 || static_cast<size_t>(channel) >= m_channels->list.size()) return;
    DeviceLock lock(m_id);
    m_channels->list[static_cast<size_t>(channel)].paused = paused;
}

void AudioDevice::setVolume(int channel, int volume) {
    if (!m_open || channel < 0 || static_cast<size_t>(channel) >= m_channels->list.size()) return;
    DeviceLock lock(m_id);
    m_channels->list[static_cast<size_t>(channel)].volume = std::clamp(volume, 0, kMaxVolume);
}

int AudioDevice::volume(int channel) const {
    if (!m_open || channel < 0 || static_cast<size_t>(channel) >= m_channels->list.size()) return -1;
    DeviceLock lock(m_id);
    return m_channels->list[static_cast<size_t>(channel)].volume;
}

// --- voices ---

AudioMixer::~AudioMixer() { attachDevice(nullptr); }

void AudioMixer::attachDevice(AudioDevice* device) {
    if (device == m_device) return;
    for (Voice& v : m_voices) release(v, true);
    if (m_device) std::erase(m_device->m_mixers, this);
    m_device = device;
    if (!m_device) return;
    m_device->m_mixers.push_back(this);
    // What is sounding by the clock starts on the device from its clip's beginning (the music
    // begun in the first frame, before the device opened, is heard). The clock keeps its time:
    // the channel plays on past the voice's end by no more than the device was late.
    for (Voice& v : m_voices) {
        playOnDevice(v);
        if (v.pausedAt >= 0 && onDevice(v)) m_device->pause(v.channel, true);
    }
}

bool AudioMixer::onDevice(const Voice& v) const {
    return v.channel >= 0 && m_device && m_device->isOpen() && v.deviceEpoch == m_device->epoch();
}

void AudioMixer::setGlobalVolume(float v) {
    if (std::isnan(v)) {
        m_scene.log().errorf("global volume: NaN refused, kept {}", m_globalVolume);
        return;
    }
    m_globalVolume = std::clamp(v, 0.0f, 1.0f);
    for (Voice& voice : m_voices) applyVolume(voice);
}

uint64_t AudioMixer::startVoice(AudioSource& owner, AudioClipPtr clip, bool loop, float scale) {
    Voice v;
    v.id = m_nextVoice++;
    v.owner = &owner;
    v.clip = std::move(clip);
    v.scale = scale;
    v.loop = loop;
    v.startedAt = m_scene.time().unscaledTime;
    playOnDevice(v);
    m_voices.push_back(std::move(v));
    return m_voices.back().id;
}

void AudioMixer::playOnDevice(Voice& v) {
    AudioDevice* d = m_device;
    if (!d || !d->isOpen() || !v.clip) return;
    int ch = d->takeChannel();
    if (ch < 0) {
        m_scene.log().errorf("audio: no channel for \"{}\"", v.clip->name());
        return;
    }
    v.channel = ch;
    v.deviceEpoch = d->epoch();
    v.appliedVolume = toDeviceVolume(levelOf(v));
    if (!d->play(ch, v.clip, v.loop, v.appliedVolume)) {
        m_scene.log().errorf("audio: cannot play \"{}\": it has no samples", v.clip->name());
        d->freeChannel(ch);
        v.channel = -1;
    }
}

AudioMixer::Voice* AudioMixer::findVoice(uint64_t id) {
    for (Voice& v : m_voices)
        if (v.id == id) return &v;
    return nullptr;
}

const AudioMixer::Voice* AudioMixer::findVoice(uint64_t id) const {
    for (const Voice& v : m_voices)
        if (v.id == id) return &v;
    return nullptr;
}

void AudioMixer::release(Voice& v, bool halt) {
    if (onDevice(v)) {
        if (halt) m_device->halt(v.channel);
        m_device->freeChannel(v.channel);
    }
    v.channel = -1;
}

void AudioMixer::stopVoice(uint64_t id) {
    auto it = std::find_if(m_voices.begin(), m_voices.end(), [id](const Voice& v) { return v.id == id; });
    if (it == m_voices.end()) return;
    release(*it, true);
    m_voices.erase(it);
}

void AudioMixer::stopVoicesOf(const AudioSource& owner) {
    std::erase_if(m_voices, [&](Voice& v) {
        if (v.owner.get() != &owner) return false;
        release(v, true);
        return true;
    });
}

void AudioMixer::pauseVoice(uint64_t id, double now) {
    Voice* v = findVoice(id);
    if (!v || v->pausedAt >= 0) return;
    v->pausedAt = now;
    if (onDevice(*v)) m_device->pause(v->channel, true);
}

void AudioMixer::resumeVoice(uint64_t id, double now) {
    Voice* v = findVoice(id);
    if (!v || v->pausedAt < 0) return;
    v->startedAt += now - v->pausedAt;
    v->pausedAt = -1;
    if (onDevice(*v)) m_device->pause(v->channel, false);
}

float AudioMixer::levelOf(const Voice& v) const {
    const AudioSource* s = v.owner.get();
    if (!s || s->mute) return 0;
    return unitClamp(unitClamp(s->volume) * unitClamp(v.scale) * m_globalVolume);
}

void AudioMixer::applyVolume(Voice& v) {
    if (!onDevice(v)) return;
    int vol = toDeviceVolume(levelOf(v));
    if (vol == v.appliedVolume) return;
    m_device->setVolume(v.channel, vol);
    v.appliedVolume = vol;
}

float AudioMixer::effectiveVolume(const AudioSource& source) const {
    if (!source.isPlaying()) return 0;
    const Voice* v = findVoice(source.m_voice);
    return v ? levelOf(*v) : 0;
}

int AudioMixer::deviceVolume(const AudioSource& source) const {
    const Voice* v = findVoice(source.m_voice);
    if (!v || !onDevice(*v)) return -1;
    return m_device->volume(v->channel);
}

void AudioMixer::onEndOfFrame() {
    const double now = m_scene.time().unscaledTime;
    std::erase_if(m_voices, [&](Voice& v) {
        bool ownerGone = !v.owner.get();
        bool ended = !v.loop && v.pausedAt < 0 && now - v.startedAt >= v.clip->length();
        if (!ownerGone && !ended) return false;
        // A voice that ran out by the clock keeps its channel's last few milliseconds: the channel
        // is only handed out again once the device has finished it.
        release(v, ownerGone);
        return true;
    });
    for (Voice& v : m_voices) applyVolume(v);
}

// --- scene-wide helpers ---

float globalVolume(Scene& scene) {
    const AudioMixer* m = scene.findService<AudioMixer>();
    return m ? m->globalVolume() : 1.0f;
}

void setGlobalVolume(Scene& scene, float v) { scene.service<AudioMixer>().setGlobalVolume(v); }

} // namespace ct
