#pragma once
#include "platform/audio/Audio.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <string>

namespace ct {

// The kitchen family's main menu: free play, career, shop and coin packs, one 3D button each
// ("Button-01" to "Button-04"), acted on at the release of a tap. A tapped button bounces, and
// its scene is loaded 1 s of game time after the tap; taps are shut out only while the bounce
// runs, so a second button tapped within that second starts its own scene change too.
class MenuController final : public Component {
public:
    float buttonAnimationSpeed = 9;
    bool canTap = true;
    AudioClipPtr tapSfx;
    Weak<SceneObject> playerMoney; // a 3D text: "Coins: $" + balance

protected:
    void onCreated() override;
    void onUpdate() override;

private:
    Routine handleTap(Weak<SceneObject> button, std::string sceneName);
};

} // namespace ct
