#pragma once
// Sound as the game sees it: clips (mono float samples made in code), one source per object, and
// a global volume. A source's playing state follows its clip's length in real (unscaled) time, so
// it reads the same headless and with a device; the mixer service plays what sources start.
#include "platform/core/Component.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ct {

class AudioClip {
public:
    static constexpr int kSampleRate = 44100;
    AudioClip(std::string name, std::vector<float> samples)
        : m_name(std::move(name)), m_count(samples.size()), m_samples(std::move(samples)), m_made(true) {}
    // A clip of a known length whose samples are made by `make` on the first call of samples()
    // (from any thread; made once and kept). `make` must give exactly `sampleCount` samples;
    // what it gives is cut or padded with silence to that.
    AudioClip(std::string name, size_t sampleCount, std::function<std::vector<float>()> make)
        : m_name(std::move(name)), m_count(sampleCount), m_make(std::move(make)) {}
    const std::string& name() const { return m_name; }
    float length() const { return static_cast<float>(m_count) / kSampleRate; }
    size_t sampleCount() const { return m_count; }
    const std::vector<float>& samples() const;
    // False until samples() made them (a clip only timed, never heard, is never made).
    bool made() const;

private:
    std::string m_name;
    size_t m_count = 0;
    mutable std::function<std::vector<float>()> m_make;
    mutable std::mutex m_mutex;
    mutable std::vector<float> m_samples;
    mutable bool m_made = false;
};
using AudioClipPtr = std::shared_ptr<const AudioClip>;

// The game's synthesised clips by name: "click", "pickup", "sizzle", "ding", "burn", "trash",
// "coins", "win", "lose", "music", "tick", ... Unknown names give nullptr.
//   click      25 ms button tap            pickup     a piece or item taken (rising blip)
//   sizzle     2 s grill fry, loops        ding       bell: a piece is cooked, an order is ready
//   burn       fizzling buzz, burned piece trash      thud and rattle into the bin
//   coins      money earned, checkout      win, lose  end-of-level jingles (about 1.9 s)
//   music      16 s cheerful tune (melody, chords, bass, light percussion), loops
//   tick       4 s stopwatch tick-tock, loops
//   pour       coffee maker pouring        pop        a customer arrives
//   whoosh     a swipe                     error      wrong order, refused action
//   footstep1, footstep2  footstep variants  timeup   countdown-over alarm
//   walkstep1, walkstep2  lighter footsteps at walking pace
// The loops join without a click. Each clip is handed out once, on first request, and shared;
// its samples are synthesised when it is first heard (a silent or headless run makes none);
// every sample stays within [-0.8, 0.8].
AudioClipPtr builtinClip(const std::string& name);
// Every name builtinClip knows, in the order above.
const std::vector<std::string>& builtinClipNames();

// Plays clips for its object, on unscaled time: the time scale (a paused game) does not hold
// sounds back. The rules:
//   - play() starts `clip` from its start, cutting off the clip it played. `clip` and `loop` are
//     taken at that moment: assigning another clip while one plays changes nothing until the
//     next play(). play() with no clip only stops.
//   - isPlaying() and time() describe that main clip only. playOneShot() sounds play over it,
//     each to its own end, and never show in isPlaying(); stop() silences them too.
//   - a looping clip plays until stopped; any other ends after its length.
//   - pause() holds the main clip where it is (isPlaying() false); unPause() goes on from there.
//     Both do nothing in the wrong state; play() after pause() restarts.
//   - a disabled source, or one on an inactive object, is silent: switching it off stops all it
//     plays, coming back on does not resume, and play()/playOneShot() do nothing while it is
//     off. `playOnAwake` plays `clip` each time the source comes on.
//   - what is heard: volume (clamped to 0..1) x (mute ? 0 : 1) x the one-shot's scale x the
//     global volume. Changes to volume and mute reach the device at the end of the frame.
class AudioSource final : public Component {
public:
    AudioClipPtr clip;
    float volume = 1;
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;

    void play(); // restarts the clip from its start
    // Makes `c` the source's clip and starts it only if nothing plays: the game's usual way of
    // sounding an effect without cutting off the one before.
    void playIfSilent(AudioClipPtr c);
    void playOneShot(AudioClipPtr c, float volumeScale = 1); // over whatever plays
    void stop();
    void pause();
    void unPause();
    bool isPlaying() const;
    float time() const; // seconds into the clip

protected:
    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;

private:
    friend class AudioMixer;
    void stopMain();
    double now() const;

    AudioClipPtr m_playing;  // the clip play() started
    bool m_looping = false;  // `loop` as it was at play()
    double m_startedAt = -1; // unscaled time of play(), moved on by unPause(); < 0: stopped
    double m_pausedAt = -1;
    uint64_t m_voice = 0; // the mixer's voice for the clip, 0: none
};

// Scene-wide: global volume and the device (a real one when the window backend opened it).
// The global volume (0..1, default 1) multiplies every source of the scene, kept ones included.
// 0 mutes the whole game while sources run on (the pause menu's rule: setGlobalVolume(scene, 0)
// to pause, 1 to resume, and what plays is heard again where it has got to). Values outside 0..1
// are clamped; NaN is refused with a log line and the volume kept.
class AudioMixer;
float globalVolume(Scene& scene);
void setGlobalVolume(Scene& scene, float v);

} // namespace ct
