/*
 * Writes the price on the item's tag once, at creation; without a tag or its text nothing happens.
 */
#include "kitchen_frontend/ShopItemProperties.h"

#include "platform/core/SceneObject.h"
#include "platform/render/Render.h"

#include <string>

namespace ct {

void ShopItemProperties::onCreated() {
    if (SceneObject* o = priceTag.get())
        if (auto* t = o->getComponent<TextMesh>()) t->text = "$" + std::to_string(itemPrice);
}

} // namespace ct
