/*
 * Unlocks the next level as soon as the level-complete screen starts, so the progress is stored
 * whichever button is pressed, and sends each button to a scene fade.
 */
#include "shell/Game_complete.h"

#include "platform/core/Scene.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/StoreService.h"
#include "shell/Initiate.h"
#include "shell/Manager_sound.h"
#include "shell/WaiterKeys.h"

namespace ct {

void Game_complete::onStarted() {
    if (Manager_sound* s = Manager_sound::instance.get()) s->winclip();
    const int n = storedSelected(scene());
    // With "selected" at 3 this writes 0 to level 4's key; Game_selection shows a lock for 1.
    SettingsStore::of(scene()).setInt(levelKey(n + 1), 0);
    scene().service<StoreService>().saveNow();
    invoke(&Game_complete::ShowAds, kAdDelay);
}

void Game_complete::Btn_Next() {
    buttonSound();
    const int n = storedSelected(scene());
    // After the last level "selected" stays as it is.
    if (n >= kWaiterLevels) {
        Initiate::Fade(scene(), "Game_selection");
        return;
    }
    SettingsStore::of(scene()).setInt("selected", n + 1);
    scene().service<StoreService>().saveNow();
    Initiate::Fade(scene(), "Game_loading");
}

void Game_complete::Btn_Replay() {
    buttonSound();
    Initiate::Fade(scene(), "Game_loading");
}

void Game_complete::Btn_Menu() {
    buttonSound();
    Initiate::Fade(scene(), "Game_menu");
}

} // namespace ct
