#pragma once
#include "platform/audio/Audio.h"
#include "platform/core/ClassStatics.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <vector>

namespace ct {

// The waiter family's short effects, through the one AudioSource on its object
// ("Manager_sound"). Each operation replaces what the source plays, so a click cuts off a
// jingle. App-wide singleton kept across loads, like Manager_Music.
class Manager_sound final : public Component {
public:
    static inline Weak<Manager_sound> instance;
    static void resetStatics() { instance.reset(); }
    static inline ClassStatics s_statics{&resetStatics};

    AudioClipPtr ButtonSound;
    std::vector<AudioClipPtr> FootSteps;
    std::vector<AudioClipPtr> WalkingFootSteps;
    AudioClipPtr win;
    AudioClipPtr lose;

    void ButtonSoundClip();
    // A variant chosen uniformly at random; nothing when the list is empty.
    void FootStepClip();
    void WalkingFootStepClip();
    void winclip();
    void loseclip();

protected:
    void onCreated() override;
    void onStarted() override;
    void onDestroyed() override;

private:
    void playClip(const AudioClipPtr& clip);
    void playAny(const std::vector<AudioClipPtr>& clips);
    AudioSource* m_source = nullptr; // on this object, lives as long as it
    bool m_live = false;
};

} // namespace ct
