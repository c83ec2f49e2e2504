#pragma once
#include "platform/audio/Audio.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <optional>
#include <string_view>

namespace ct {

// The coin-pack screen: a tapped pack adds its coins to the balance at once (no payment step;
// the price is a label), and 1.5 s later the scene reloads to show the new balance. The balance
// holds at the int limit rather than wrapping.
class MoneyController final : public Component {
public:
    float buttonAnimationSpeed = 9;
    bool canTap = true;
    AudioClipPtr coinsCheckout;
    AudioClipPtr tapSfx;
    Weak<SceneObject> playerMoney; // a 3D text: "Coins: " + balance
    int availableMoney = 0;

    // The coins a pack adds, by its object name ("coinPack-1" 250, "-2" 600, "-3" 1500).
    static std::optional<int> packCoins(std::string_view packName);

protected:
    void onCreated() override;
    void onUpdate() override;

private:
    Routine reloadSoon();
    Routine backTapped(Weak<SceneObject> button);
};

} // namespace ct
