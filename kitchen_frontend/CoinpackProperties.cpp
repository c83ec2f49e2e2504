/*
 * Fills in a coin pack's two 3D texts once, when it starts, from the values set on it; a missing
 * object or text component is skipped.
 */
#include "kitchen_frontend/CoinpackProperties.h"

#include "platform/core/SceneObject.h"
#include "platform/render/Render.h"

#include <fmt/format.h>

namespace ct {

void CoinpackProperties::onStarted() {
    if (SceneObject* o = nameGo.get())
        if (auto* t = o->getComponent<TextMesh>()) t->text = fmt::format("{} Coins", itemValue);
    // fmt's shortest form of a float: 0.99 shows "0.99", 2 shows "2".
    if (SceneObject* o = priceGo.get())
        if (auto* t = o->getComponent<TextMesh>()) t->text = fmt::format("Buy for ${}", itemPrice);
}

} // namespace ct
