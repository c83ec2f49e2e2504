#pragma once
#include "platform/audio/Audio.h"
#include "platform/core/ClassStatics.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <vector>

namespace ct {

// The waiter family's background music, through the one AudioSource on its object
// ("Manager_Music"). App-wide singleton kept across loads: a copy in a later scene removes itself
// at creation, so the live copy plays on without a restart. Songs end and start again from the
// per-frame step (the source itself never loops), so a one-off song such as the stopwatch hands
// back to the current song when it ends.
class Manager_Music final : public Component {
public:
    static inline Weak<Manager_Music> instance;
    static void resetStatics() { instance.reset(); }
    static inline ClassStatics s_statics{&resetStatics};

    std::vector<AudioClipPtr> songs; // [0] background song, [1] stopwatch sound
    int currentSong = 0;

    // Switches the source off: silence until resumeMusic, which restarts the current song from
    // its beginning in the next frame.
    void pauseMusic();
    void resumeMusic();
    // The next song (after the last, song 0) from its start.
    void changeMusic();
    // songs[1] once, currentSong unchanged; nothing with fewer than two songs.
    void StopWatchSound();
    // songs[0] once, currentSong unchanged.
    void backgroundSound();

protected:
    void onCreated() override;
    void onStarted() override;
    void onUpdate() override;
    void onDestroyed() override;

private:
    void playSong(size_t index);
    AudioSource* m_source = nullptr; // on this object, lives as long as it
    bool m_live = false;
};

} // namespace ct
