#pragma once
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace ct {

// One upgrade of the shop: its number (the key "shopItem-" + itemIndex, which the kitchen reads
// to show the upgrade) and its price in coins, shown on its tag as "$" + price when created.
class ShopItemProperties final : public Component {
public:
    int itemIndex = 0;
    int itemPrice = 0;
    Weak<SceneObject> priceTag; // a 3D text

protected:
    void onCreated() override;
};

} // namespace ct
