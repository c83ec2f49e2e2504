#pragma once
#include "platform/audio/Audio.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <string>
#include <vector>

namespace ct {

class ShopItemProperties;

// The upgrade shop. When created it shows the balance and marks every bought item green with its
// collider off. A tapped item the balance covers is bought: the balance and "shopItem-" + index
// are written, and 1 s later the scene reloads to show both. A short balance is ignored silently.
class ShopController final : public Component {
public:
    float buttonAnimationSpeed = 9;
    bool canTap = true;
    AudioClipPtr coinsCheckout;
    AudioClipPtr tapSfx;
    Weak<SceneObject> playerMoney; // a 3D text: "Coins: " + balance
    int availableMoney = 0;
    std::vector<Weak<SceneObject>> totalItemsForSale;
    std::string saveName;

protected:
    void onCreated() override;
    void onUpdate() override;

private:
    void buy(SceneObject& item, const ShopItemProperties& props);
    Routine reloadSoon();
    Routine backTapped(Weak<SceneObject> button);
};

} // namespace ct
