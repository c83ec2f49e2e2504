/*
 * Plays the sounds of a scene's sources through SDL_mixer while the scene's unscaled clock decides
 * how long each one lasts. Starting a voice notes the time, then asks the device for the clip as a
 * converted chunk and for a free channel; if either fails, the voice still runs by the clock. The
 * end-of-frame pass drops voices that ran out or lost their owner and sends changed volumes. Mixer
 * and device hold raw pointers to each other, so attaching, detaching and both destructors keep
 * the two sides in step.
 */
#include "platform/audio/AudioMixer.h"

#include "platform/audio/MixerLibrary.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace ct {

namespace {

// Starting size of the channel pool; takeChannel asks for double when it finds none free.
constexpr int kInitialChannels = 16;

// Set once a device has opened; every call into the library below comes from an open device.
const mixer::Api* s_mix = nullptr;

// Writes the low `bytes` bytes of v, lowest first, whatever the host's byte order: 0x1234 in 2
// bytes becomes 34 12.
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
    // A RIFF size leaves out the 8 bytes of its own tag and size field, so the 44-byte header adds
    // 36 to the data.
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
        // NaN and infinity become silence, since lround has no usable result for them. Scaling by
        // 32767 keeps 1.0 within int16; -1.0 comes out as -32767.
        float c = std::isfinite(f) ? std::clamp(f, -1.0f, 1.0f) : 0.0f;
        auto v = static_cast<int16_t>(std::lround(c * 32767.0f));
        putLE(out, static_cast<uint16_t>(v), 2);
    }
    return out;
}

int toDeviceVolume(float level) { return static_cast<int>(std::lround(level * MIX_MAX_VOLUME)); }

// Infinity gives 0 as well, not 1, because non-finite values are dropped before the clamp.
float unitClamp(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

bool openWith(const char* forcedDriver, std::string& why) {
    // Override priority lets the forced driver win over one set in the environment. It matters
    // only during the init, so the hint is reset right after, on failure too.
    if (forcedDriver) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, forcedDriver, SDL_HINT_OVERRIDE);
    int rc = SDL_InitSubSystem(SDL_INIT_AUDIO);
    if (forcedDriver) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (rc != 0) {
        why = SDL_GetError();
        return false;
    }
    if (s_mix->OpenAudio(AudioClip::kSampleRate, AUDIO_S16SYS, 2, 1024) != 0) {
        why = SDL_GetError();
        // Undoes the init above, so that a second attempt with another driver starts the subsystem
        // afresh.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

} // namespace

// --- the device ---

AudioDevice::~AudioDevice() {
    close();
    // Their voices keep old channel numbers, but onDevice rejects those once m_device is null.
    for (AudioMixer* m : m_mixers) m->m_device = nullptr;
}

Result<> AudioDevice::open() {
    if (m_open) return {};
    Result<const mixer::Api*> lib = mixer::library();
    if (!lib) return Error{"no audio device: " + lib.error().message};
    s_mix = *lib;
    m_fallbackReason.clear();
    std::string first, second;
    if (!openWith(nullptr, first)) {
        if (!openWith("dummy", second))
            return Error{"no audio device: default driver: " + first + "; dummy driver: " + second};
        m_fallbackReason = "default audio driver failed (" + first + "), using the dummy driver";
    }
    m_open = true;
    // A voice remembers the epoch its channel came from, so after a close and reopen its old
    // channel number no longer counts, even if another voice now has that number.
    ++m_epoch;
    const char* name = SDL_GetCurrentAudioDriver();
    m_driver = name ? name : "";
    // Sized by what the library granted, not by what was asked for.
    m_taken.assign(static_cast<size_t>(s_mix->AllocateChannels(kInitialChannels)), false);
    return {};
}

void AudioDevice::close() {
    if (!m_open) return;
    // Channels stop before their chunks are freed, and the chunks go before the library closes.
    s_mix->HaltChannel(-1);
    for (auto& [clip, c] : m_chunks) s_mix->FreeChunk(c.chunk);
    m_chunks.clear();
    m_taken.clear();
    s_mix->CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_open = false;
    m_driver.clear();
}

int AudioDevice::soundingChannels() const { return m_open ? s_mix->Playing(-1) : 0; }

Mix_Chunk* AudioDevice::chunkFor(const AudioClipPtr& clip) {
    // Chunks of clips nobody holds any more are freed (Mix_FreeChunk halts a channel draining one).
    for (auto it = m_chunks.begin(); it != m_chunks.end();) {
        if (it->second.clip.expired()) {
            s_mix->FreeChunk(it->second.chunk);
            it = m_chunks.erase(it);
        } else {
            ++it;
        }
    }
    // Keys are bare addresses, so the sweep above has to come first: a new clip placed at a dead
    // clip's address could otherwise be given the dead clip's chunk.
    auto it = m_chunks.find(clip.get());
    if (it != m_chunks.end()) return it->second.chunk;
    std::vector<uint8_t> wav = toWav(*clip);
    // The local buffer may go at return because loading copies the sound out of it; the final 1
    // makes the library close the stream.
    Mix_Chunk* chunk = s_mix->LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
    if (!chunk) return nullptr;
    m_chunks[clip.get()] = {clip, chunk};
    return chunk;
}

int AudioDevice::takeChannel() {
    for (size_t i = 0; i < m_taken.size(); ++i) {
        int ch = static_cast<int>(i);
        // Untaken is not enough: a channel released without a halt may still be playing its tail.
        if (!m_taken[i] && !s_mix->Playing(ch)) {
            m_taken[i] = true;
            return ch;
        }
    }
    int n = static_cast<int>(m_taken.size());
    // With 16 channels busy this asks for 32 and hands out number 16, the first new one. No growth
    // means no channel.
    int grown = s_mix->AllocateChannels(n * 2);
    if (grown <= n) return -1;
    m_taken.resize(static_cast<size_t>(grown), false);
    m_taken[static_cast<size_t>(n)] = true;
    return n;
}

void AudioDevice::freeChannel(int channel) {
    if (channel >= 0 && static_cast<size_t>(channel) < m_taken.size()) m_taken[static_cast<size_t>(channel)] = false;
}

// --- voices ---

AudioMixer::~AudioMixer() { attachDevice(nullptr); }

void AudioMixer::attachDevice(AudioDevice* device) {
    if (device == m_device) return;
    // Has to run while m_device still names the old device, since release halts and frees the
    // channels through it.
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
        if (v.pausedAt >= 0 && onDevice(v)) s_mix->Pause(v.channel);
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

// Ids start at 1, which leaves 0 for a source to mean "no voice". The voice is stored even when no
// channel was found for it.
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
    if (!d || !d->isOpen()) return;
    Mix_Chunk* chunk = d->chunkFor(v.clip);
    int ch = chunk ? d->takeChannel() : -1;
    if (ch < 0) {
        m_scene.log().errorf("audio: no channel for \"{}\": {}", v.clip->name(), SDL_GetError());
        return;
    }
    v.channel = ch;
    v.deviceEpoch = d->epoch();
    // Forgets the last volume so that applyVolume sends one: the channel may still have the level
    // of an earlier sound. This is done before playing, so the clip does not start at the wrong
    // level.
    v.appliedVolume = -1;
    applyVolume(v);
    if (s_mix->PlayChannel(ch, chunk, v.loop ? -1 : 0) < 0) {
        m_scene.log().errorf("audio: cannot play \"{}\": {}", v.clip->name(), SDL_GetError());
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

// Gives the channel back, which works only while it belongs to the current opening. Without `halt`
// the sound drains, and takeChannel passes the channel over until it is silent.
void AudioMixer::release(Voice& v, bool halt) {
    if (onDevice(v)) {
        if (halt) s_mix->HaltChannel(v.channel);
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
    if (onDevice(*v)) s_mix->Pause(v->channel);
}

void AudioMixer::resumeVoice(uint64_t id, double now) {
    Voice* v = findVoice(id);
    if (!v || v->pausedAt < 0) return;
    // Moves the start by the length of the pause: started at 10, paused at 12 and resumed at 15
    // gives 13, so 2 seconds have elapsed, as before the pause.
    v->startedAt += now - v->pausedAt;
    v->pausedAt = -1;
    if (onDevice(*v)) s_mix->Resume(v->channel);
}

float AudioMixer::levelOf(const Voice& v) const {
    const AudioSource* s = v.owner.get();
    if (!s || s->mute) return 0;
    // Volume 0.8, scale 0.5 and global volume 0.5 give 0.2, which is 26 of 128 on the device. A
    // one-shot scale above 1 counts as 1.
    return unitClamp(unitClamp(s->volume) * unitClamp(v.scale) * m_globalVolume);
}

void AudioMixer::applyVolume(Voice& v) {
    if (!onDevice(v)) return;
    int vol = toDeviceVolume(levelOf(v));
    if (vol == v.appliedVolume) return;
    s_mix->Volume(v.channel, vol);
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
    // A volume of -1 asks for the current value and changes nothing.
    return s_mix->Volume(v->channel, -1);
}

void AudioMixer::onEndOfFrame() {
    const double now = m_scene.time().unscaledTime;
    // The test also releases the channel, so it has to run exactly once per voice, as erase_if
    // does. Looping and paused voices do not run out; a lost owner ends them too, and cuts the
    // sound at once.
    std::erase_if(m_voices, [&](Voice& v) {
        bool ownerGone = !v.owner.get();
        bool ended = !v.loop && v.pausedAt < 0 && now - v.startedAt >= v.clip->length();
        if (!ownerGone && !ended) return false;
        // A voice that ran out by the clock keeps its channel's last few milliseconds: the channel
        // is only handed out again once the device has finished it.
        release(v, ownerGone);
        return true;
    });
    // Picks up volume and mute changes made on the sources during the frame.
    for (Voice& v : m_voices) applyVolume(v);
}

// --- scene-wide helpers ---

float globalVolume(Scene& scene) {
    // Looks for a mixer without requiring one; 1 is also the level a new mixer starts with.
    const AudioMixer* m = scene.findService<AudioMixer>();
    return m ? m->globalVolume() : 1.0f;
}

void setGlobalVolume(Scene& scene, float v) { scene.service<AudioMixer>().setGlobalVolume(v); }

} // namespace ct
