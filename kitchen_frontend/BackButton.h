#pragma once
#include "platform/audio/Audio.h"
#include "platform/core/Component.h"

#include <string>

namespace ct {

// Leaves a kitchen screen for `backTo`: at once on the device's back key (escape), or 0.15 s
// after a press (not a release, unlike the screens' other buttons) on the object named
// "BackButton", which grows a little once. Works on no tap gate.
class BackButton final : public Component {
public:
    std::string backTo;
    AudioClipPtr menuClickSfx;

protected:
    void onUpdate() override;

private:
    Routine pressed(Weak<SceneObject> button);
};

} // namespace ct
