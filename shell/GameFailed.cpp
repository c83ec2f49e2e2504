/*
 * Plays the lose clip when the level-failed screen starts, schedules its interstitial, and turns
 * each button into a scene fade or a rating call.
 */
#include "shell/GameFailed.h"

#include "shell/Initiate.h"
#include "shell/Manager_sound.h"

namespace ct {

void GameFailed::onStarted() {
    if (Manager_sound* s = Manager_sound::instance.get()) s->loseclip();
    invoke(&GameFailed::ShowAds, kAdDelay);
}

void GameFailed::BtnRate() {
    buttonSound();
    ScreenAds::call(ads.RateUs);
}

void GameFailed::BtnReplay() {
    buttonSound();
    Initiate::Fade(scene(), "Game_loading");
}

void GameFailed::BtnMenu() {
    buttonSound();
    Initiate::Fade(scene(), "Game_menu");
}

} // namespace ct
