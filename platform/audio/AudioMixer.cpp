#include "platform/audio/AudioMixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace ct {

namespace {

constexpr int kInitialChannels = 16;

// The process's device. Channels are handed to voices here so several scenes can share it.
struct Device {
    bool open = false;
    uint64_t epoch = 0; // bumped on every open: channels of an older opening are void
    std::string driver;
    std::vector<bool> taken; // by a voice; a released channel may still drain its tail
    struct Chunk {
        std::weak_ptr<const AudioClip> clip;
        Mix_Chunk* chunk = nullptr;
    };
    std::unordered_map<const AudioClip*, Chunk> chunks;
};

Device& device() {
    static Device d;
    return d;
}

void putLE(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A clip as an in-memory 16-bit mono WAV, which SDL_mixer converts to the device's format.
std::vector<uint8_t> toWav(const AudioClip& clip) {
    const auto& s = clip.samples();
    const uint32_t dataBytes = static_cast<uint32_t>(s.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    const char* riff = "RIFF";
    out.insert(out.end(), riff, riff + 4);
    putLE(out, 36 + dataBytes, 4);
    const char* wavefmt = "WAVEfmt ";
    out.insert(out.end(), wavefmt, wavefmt + 8);
    putLE(out, 16, 4); // fmt chunk size
    putLE(out, 1, 2);  // PCM
    putLE(out, 1, 2);  // mono
    putLE(out, AudioClip::kSampleRate, 4);
    putLE(out, AudioClip::kSampleRate * 2, 4); // byte rate
    putLE(out, 2, 2);                          // block align
    putLE(out, 16, 2);                         // bits per sample
    const char* data = "data";
    out.insert(out.end(), data, data + 4);
    putLE(out, dataBytes, 4);
    for (float f : s) {
        float c = std::isfinite(f) ? std::clamp(f, -1.0f, 1.0f) : 0.0f;
        auto v = static_cast<int16_t>(std::lround(c * 32767.0f));
        putLE(out, static_cast<uint16_t>(v), 2);
    }
    return out;
}

Mix_Chunk* chunkFor(const AudioClipPtr& clip) {
    Device& d = device();
    // Chunks of clips nobody holds any more are freed (Mix_FreeChunk halts a channel draining one).
    for (auto it = d.chunks.begin(); it != d.chunks.end();) {
        if (it->second.clip.expired()) {
            Mix_FreeChunk(it->second.chunk);
            it = d.chunks.erase(it);
        } else {
            ++it;
        }
    }
    auto it = d.chunks.find(clip.get());
    if (it != d.chunks.end()) return it->second.chunk;
    std::vector<uint8_t> wav = toWav(*clip);
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
    if (!chunk) return nullptr;
    d.chunks[clip.get()] = {clip, chunk};
    return chunk;
}

int takeChannel() {
    Device& d = device();
    for (size_t i = 0; i < d.taken.size(); ++i) {
        int ch = static_cast<int>(i);
        if (!d.taken[i] && !Mix_Playing(ch)) {
            d.taken[i] = true;
            return ch;
        }
    }
    int n = static_cast<int>(d.taken.size());
    int grown = Mix_AllocateChannels(n * 2);
    if (grown <= n) return -1;
    d.taken.resize(static_cast<size_t>(grown), false);
    d.taken[static_cast<size_t>(n)] = true;
    return n;
}

int toDeviceVolume(float level) { return static_cast<int>(std::lround(level * MIX_MAX_VOLUME)); }

float unitClamp(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

bool openWith(const char* forcedDriver, std::string& why) {
    if (forcedDriver) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, forcedDriver, SDL_HINT_OVERRIDE);
    int rc = SDL_InitSubSystem(SDL_INIT_AUDIO);
    if (forcedDriver) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (rc != 0) {
        why = SDL_GetError();
        return false;
    }
    if (Mix_OpenAudio(AudioClip::kSampleRate, AUDIO_S16SYS, 2, 1024) != 0) {
        why = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

} // namespace

// --- the device ---

bool AudioMixer::openDevice(std::string* error) {
    Device& d = device();
    if (error) error->clear();
    if (d.open) return true;
    std::string first, second;
    bool ok = openWith(nullptr, first);
    if (!ok) {
        ok = openWith("dummy", second);
        if (error)
            *error = ok ? "default audio driver failed (" + first + "), using the dummy driver"
                        : "no audio device: default driver: " + first + "; dummy driver: " + second;
    }
    if (!ok) return false;
    d.open = true;
    ++d.epoch;
    const char* name = SDL_GetCurrentAudioDriver();
    d.driver = name ? name : "";
    d.taken.assign(static_cast<size_t>(Mix_AllocateChannels(kInitialChannels)), false);
    return true;
}

void AudioMixer::closeDevice() {
    Device& d = device();
    if (!d.open) return;
    Mix_HaltChannel(-1);
    for (auto& [clip, c] : d.chunks) Mix_FreeChunk(c.chunk);
    d.chunks.clear();
    d.taken.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    d.open = false;
    d.driver.clear();
}

bool AudioMixer::deviceOpen() { return device().open; }

std::string AudioMixer::deviceDriver() { return device().driver; }

int AudioMixer::soundingChannels() { return device().open ? Mix_Playing(-1) : 0; }

// --- voices ---

AudioMixer::~AudioMixer() {
    for (Voice& v : m_voices) release(v, true);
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
    Device& d = device();
    if (d.open) {
        Mix_Chunk* chunk = chunkFor(v.clip);
        int ch = chunk ? takeChannel() : -1;
        if (ch >= 0) {
            v.channel = ch;
            v.deviceEpoch = d.epoch;
            applyVolume(v);
            if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) {
                m_scene.log().errorf("audio: cannot play \"{}\": {}", v.clip->name(), Mix_GetError());
                d.taken[static_cast<size_t>(ch)] = false;
                v.channel = -1;
            }
        } else {
            m_scene.log().errorf("audio: no channel for \"{}\": {}", v.clip->name(), Mix_GetError());
        }
    }
    m_voices.push_back(std::move(v));
    return m_voices.back().id;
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
    Device& d = device();
    if (v.channel >= 0 && d.open && v.deviceEpoch == d.epoch) {
        if (halt) Mix_HaltChannel(v.channel);
        d.taken[static_cast<size_t>(v.channel)] = false;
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
    if (v->channel >= 0 && device().open && v->deviceEpoch == device().epoch) Mix_Pause(v->channel);
}

void AudioMixer::resumeVoice(uint64_t id, double now) {
    Voice* v = findVoice(id);
    if (!v || v->pausedAt < 0) return;
    v->startedAt += now - v->pausedAt;
    v->pausedAt = -1;
    if (v->channel >= 0 && device().open && v->deviceEpoch == device().epoch) Mix_Resume(v->channel);
}

float AudioMixer::levelOf(const Voice& v) const {
    const AudioSource* s = v.owner.get();
    if (!s || s->mute) return 0;
    return unitClamp(unitClamp(s->volume) * unitClamp(v.scale) * m_globalVolume);
}

void AudioMixer::applyVolume(Voice& v) {
    if (v.channel < 0 || !device().open || v.deviceEpoch != device().epoch) return;
    int vol = toDeviceVolume(levelOf(v));
    if (vol == v.appliedVolume) return;
    Mix_Volume(v.channel, vol);
    v.appliedVolume = vol;
}

float AudioMixer::effectiveVolume(const AudioSource& source) const {
    if (!source.isPlaying()) return 0;
    const Voice* v = findVoice(source.m_voice);
    return v ? levelOf(*v) : 0;
}

int AudioMixer::deviceVolume(const AudioSource& source) const {
    const Voice* v = findVoice(source.m_voice);
    if (!v || v->channel < 0 || !device().open || v->deviceEpoch != device().epoch) return -1;
    return Mix_Volume(v->channel, -1);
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
