/*
 * Turns the release of a tap on one of four named buttons into a scene change. The frame update
 * looks the tapped object's name up in a table, stores the game mode if the row has one, and
 * starts a routine that bounces the button and then loads the row's scene. The bounce is handed
 * the address of `canTap`, the flag the update tests first.
 */
#include "kitchen_frontend/MenuController.h"

#include "kitchen_frontend/ButtonTaps.h"
#include "platform/core/Scene.h"
#include "platform/render/Render.h"
#include "platform/scene/SceneList.h"
#include "platform/store/SettingsStore.h"
#include "shell/GameKeys.h"

#include <array>

namespace ct {

namespace {
struct Row {
    const char* button;
    const char* gameMode; // nullptr: "gameMode" is left as it is
    const char* scene;
};
constexpr std::array<Row, 4> kRows{{
    {"Button-01", "FREEPLAY", "Game-tavo"},
    {"Button-02", "CAREER", "LevelSelection-tavo"},
    {"Button-03", nullptr, "Shop-tavo"},
    {"Button-04", nullptr, "BuyCoinPack-tavo"},
}};
} // namespace

void MenuController::onCreated() {
    // A kitchen level left paused froze the app's time scale; the menu runs at normal speed.
    scene().setTimeScale(1);
    if (SceneObject* o = playerMoney.get())
        if (auto* t = o->getComponent<TextMesh>())
            t->text = "Coins: $" + std::to_string(GameKeys::of(scene()).getInt("PlayerMoney"));
}

void MenuController::onUpdate() {
    if (!canTap) return;
    SceneObject* hit = taps::tapped(scene());
    if (!hit) return;
    for (const Row& row : kRows) {
        if (hit->name() != row.button) continue;
        if (auto* src = object().getComponent<AudioSource>()) src->playIfSilent(tapSfx);
        // Written before the routine starts, so the mode is in the store by the time the new scene
        // loads.
        if (row.gameMode) SettingsStore::of(scene()).setString("gameMode", row.gameMode);
        startRoutine(handleTap(hit, row.scene));
        return;
    }
}

Routine MenuController::handleTap(Weak<SceneObject> button, std::string sceneName) {
    // The bounce is started, not awaited, so the 1 s wait runs beside it and its length does not
    // delay the load.
    startRoutine(taps::animateButton(button, buttonAnimationSpeed, &canTap));
    co_await waitSeconds(1);
    SceneList::of(scene()).load(sceneName);
}

} // namespace ct
