/*
 * Credits coin packs to the stored balance. The balance is read from the store at creation and
 * kept in `availableMoney`; a tapped pack raises both that copy and the stored value, then a
 * delayed reload builds the label anew. The back button leads to the menu through a similar
 * delayed routine.
 */
#include "kitchen_frontend/MoneyController.h"

#include "kitchen_frontend/ButtonTaps.h"
#include "platform/core/Scene.h"
#include "platform/render/Render.h"
#include "platform/scene/SceneList.h"
#include "platform/store/SettingsStore.h"
#include "shell/GameKeys.h"
#include "shell/Money.h"

#include <limits>

namespace ct {

// Names must match in full; nullopt tells `onUpdate` that the object is no pack, so it goes on to
// try the back button.
std::optional<int> MoneyController::packCoins(std::string_view packName) {
    if (packName == "coinPack-1") return 250;
    if (packName == "coinPack-2") return 600;
    if (packName == "coinPack-3") return 1500;
    return std::nullopt;
}

void MoneyController::onCreated() {
    availableMoney = GameKeys::of(scene()).getInt("PlayerMoney");
    if (SceneObject* o = playerMoney.get())
        if (auto* t = o->getComponent<TextMesh>()) t->text = "Coins: " + std::to_string(availableMoney);
}

void MoneyController::onUpdate() {
    if (!canTap) return;
    SceneObject* hit = taps::tapped(scene());
    if (!hit) return;
    log().info(hit->name());
    if (auto coins = packCoins(hit->name())) {
        startRoutine(taps::animateButton(hit, buttonAnimationSpeed, &canTap));
        const int before = availableMoney;
        availableMoney = saturatingAdd(availableMoney, *coins);
        // The sum is taken again in 64 bits, since the capped result alone does not show that
        // coins were cut off: 2147483600 + 250 is 2147483850, over the limit of 2147483647, so
        // that is logged.
        if (static_cast<long long>(before) + *coins > std::numeric_limits<int>::max())
            log().infof("The balance is full: {} + {} coins held at {}", before, *coins, availableMoney);
        // Stored before the wait, because the reloaded scene takes its balance from the store.
        SettingsStore::of(scene()).setInt("PlayerMoney", availableMoney);
        if (auto* src = object().getComponent<AudioSource>()) src->playIfSilent(coinsCheckout);
        startRoutine(reloadSoon());
    } else if (hit->name() == "BackButton") {
        if (auto* src = object().getComponent<AudioSource>()) src->playIfSilent(tapSfx);
        startRoutine(backTapped(hit));
    }
}

Routine MoneyController::reloadSoon() {
    co_await waitSeconds(1.5);
    SceneList::of(scene()).reload();
}

Routine MoneyController::backTapped(Weak<SceneObject> button) {
    startRoutine(taps::animateButton(button, buttonAnimationSpeed, &canTap));
    co_await waitSeconds(1);
    SceneList::of(scene()).load("Menu-tavo");
}

} // namespace ct
