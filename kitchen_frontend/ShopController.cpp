/*
 * Sells upgrades against the stored coin balance. Creation reads the balance and the purchase
 * flags from the store and dresses the scene to match; a purchase writes both back and reloads the
 * scene, so the display is redone in that one place. Between a purchase and the reload,
 * `availableMoney` and the stored flag are what further taps are checked against.
 */
#include "kitchen_frontend/ShopController.h"

#include "kitchen_frontend/ButtonTaps.h"
#include "kitchen_frontend/ShopItemProperties.h"
#include "platform/core/Scene.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "platform/scene/SceneList.h"
#include "platform/store/SettingsStore.h"
#include "shell/GameKeys.h"

#include <fmt/format.h>

namespace ct {

void ShopController::onCreated() {
    availableMoney = GameKeys::of(scene()).getInt("PlayerMoney");
    if (SceneObject* o = playerMoney.get())
        if (auto* t = o->getComponent<TextMesh>()) t->text = "Coins: " + std::to_string(availableMoney);
    for (Weak<SceneObject>& w : totalItemsForSale) {
        SceneObject* item = w.get();
        auto* props = item ? item->getComponent<ShopItemProperties>() : nullptr;
        // An item that is gone, has no properties or whose stored value is not 1 is left as the
        // scene made it.
        if (!props || GameKeys::of(scene()).getInt(fmt::format("shopItem-{}", props->itemIndex)) != 1) continue;
        if (auto* r = item->getComponent<MeshRenderer>()) r->material.color = Color(0, 1, 0, 1);
        if (auto* c = item->getComponent<BoxCollider>()) c->setEnabled(false);
    }
}

void ShopController::onUpdate() {
    if (!canTap) return;
    SceneObject* hit = taps::tapped(scene());
    if (!hit) return;
    const std::string& name = hit->name();
    if (name == "shopItem-1" || name == "shopItem-2" || name == "shopItem-3") {
        if (auto* props = hit->getComponent<ShopItemProperties>()) buy(*hit, *props);
    } else if (name == "BackButton") {
        if (auto* src = object().getComponent<AudioSource>()) src->playIfSilent(tapSfx);
        startRoutine(backTapped(hit));
    }
}

void ShopController::buy(SceneObject& item, const ShopItemProperties& props) {
    // A balance equal to the price is enough: 500 coins buy a 500-coin item and leave 0.
    if (availableMoney < props.itemPrice) return;
    // The key is built from `itemIndex`, not from the object's name, and must match the one
    // `onCreated` reads after the reload.
    const std::string key = fmt::format("shopItem-{}", props.itemIndex);
    // Until the reload turns its collider off, a bought item can be tapped again; it is not sold
    // twice.
    if (GameKeys::of(scene()).getInt(key) == 1) return;
    startRoutine(taps::animateButton(&item, buttonAnimationSpeed, &canTap));
    // The copy in memory is lowered too, so a second purchase before the reload is checked against
    // what is left: from 1000 coins, a 600 item leaves 400, and a 500 item is then refused.
    availableMoney -= props.itemPrice;
    SettingsStore::of(scene()).setInt("PlayerMoney", availableMoney);
    saveName = key;
    SettingsStore::of(scene()).setInt(saveName, 1);
    if (auto* src = object().getComponent<AudioSource>()) src->playIfSilent(coinsCheckout);
    startRoutine(reloadSoon());
}

Routine ShopController::reloadSoon() {
    co_await waitSeconds(1);
    SceneList::of(scene()).reload();
}

Routine ShopController::backTapped(Weak<SceneObject> button) {
    startRoutine(taps::animateButton(button, buttonAnimationSpeed, &canTap));
    co_await waitSeconds(1);
    SceneList::of(scene()).load("Menu-tavo");
}

} // namespace ct
