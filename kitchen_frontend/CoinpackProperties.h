#pragma once
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace ct {

// One coin pack: the coins and price it shows ("N Coins", "Buy for $P"), set before its first
// frame. The coins a tap adds come from the pack's name, not from `itemValue`.
class CoinpackProperties final : public Component {
public:
    int itemIndex = 0;
    float itemPrice = 0;
    int itemValue = 0;
    Weak<SceneObject> nameGo;  // a 3D text
    Weak<SceneObject> priceGo; // a 3D text

protected:
    void onStarted() override;
};

} // namespace ct
