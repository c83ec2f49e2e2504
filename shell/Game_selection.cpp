/*
 * Mirrors the stored level locks onto the pictures and labels, and turns a tap on a level into
 * either the locked notice or a stored choice and a fade. Btn_selection judges by the lock picture
 * that refreshLocks last set, not by a new read of the store.
 */
#include "shell/Game_selection.h"

#include "platform/core/Scene.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/StoreService.h"
#include "platform/ui/Ui.h"
#include "shell/Initiate.h"
#include "shell/Manager_popup.h"
#include "shell/WaiterKeys.h"

namespace ct {

void Game_selection::refreshLocks() {
    for (size_t k = 0; k < lockimg.size(); ++k) {
        const int level = static_cast<int>(k) + 1;
        // The insert succeeds just the first time a level is seen, so a bad value is reported once
        // although this runs every frame.
        const bool report = m_reported.insert(level).second;
        const bool locked = storedLevelLock(scene(), level, report) == 1;
        if (SceneObject* lock = lockimg[k].get()) lock->setActive(locked);
        if (k < locktxt.size())
            if (SceneObject* label = locktxt[k].get()) label->setActive(!locked);
    }
}

void Game_selection::Btn_selection(int a) {
    if (a < 1 || a > static_cast<int>(lockimg.size())) {
        log().errorf("No level button {}", a);
        return;
    }
    // Levels count from 1 and the vector from 0: button 3 uses element 2.
    SceneObject* lock = lockimg[static_cast<size_t>(a - 1)].get();
    if (lock && lock->activeInHierarchy()) {
        if (Manager_popup* popup = livePopup(scene())) {
            popup->DisplayPopUp();
            if (ui::Text* t = popup->popUpHeadingText.get()) t->text = "Level Locked!!";
            if (ui::Text* t = popup->popUpMessageText.get())
                t->text = "Please clear all previous levels to unlock this level.";
        }
        return;
    }
    buttonSound();
    SettingsStore::of(scene()).setInt("selected", a);
    scene().service<StoreService>().saveNow();
    Initiate::Fade(scene(), "Game_loading");
    ScreenAds::call(ads.ShowInterstitialAds);
}

void Game_selection::BtnBack() {
    buttonSound();
    Initiate::Fade(scene(), "Game_menu");
    ScreenAds::call(ads.ShowInterstitialAds);
}

} // namespace ct
