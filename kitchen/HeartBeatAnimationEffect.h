#pragma once
#include "platform/core/Component.h"

namespace ct {

// A repeating pulse of the object's x/y scale between its rest size and rest × intensity:
// 0.1 s pause, grow (about 0.18 s at animSpeed 1), shrink (0.5 s), 0.1 s pause. Switching the
// component off starts no new pulse; one already running completes.
class HeartBeatAnimationEffect final : public Component {
public:
    float intensity = 1.1f;
    float animSpeed = 1.0f;
    bool animationFlag = false;
    float startScaleX = 1, startScaleY = 1;
    float endScaleX = 1, endScaleY = 1;

    Routine animatePulse(Weak<SceneObject> target);

protected:
    void onStarted() override;
    void onUpdate() override;
};

} // namespace ct
