/*
 * Runs the main menu: it loads the stored volumes into the sliders, writes them back when a slider
 * handler runs, and shows the privacy panel until it is answered. Both volume handlers share
 * setVolume and both privacy answers share answerPrivacy, so each kind of change is stored and
 * saved in one place. Buttons that leave the menu go through Initiate::Fade.
 */
#include "shell/Game_menu.h"

#include "platform/audio/Audio.h"
#include "platform/input/Input.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/StoreService.h"
#include "shell/Initiate.h"
#include "shell/Manager_popup.h"
#include "shell/WaiterKeys.h"

#include <cmath>

namespace ct {

namespace {

void showPercent(ui::Text* label, float v) {
    // Rounded, not cut: 0.456 gives 45.6 and shows "46%".
    if (label) label->text = std::to_string(static_cast<int>(std::lround(v * 100))) + "%";
}

void saveNow(Scene& scene) { scene.service<StoreService>().saveNow(); }

} // namespace

void Game_menu::onStarted() {
    if (ui::Slider* s = musicslider.get()) {
        // Setting the value without a notification keeps this from counting as a player's change,
        // so the label is filled in by hand.
        s->setValueWithoutNotify(storedSliderVolume(scene(), "musicvolume"));
        showPercent(musicValueText.get(), s->value());
    }
    if (ui::Slider* s = soundslider.get()) {
        s->setValueWithoutNotify(storedSliderVolume(scene(), "soundvolume"));
        showPercent(soundValueText.get(), s->value());
    }
    invoke(&Game_menu::PrivacyPolicyUpdate, kPrivacyDelay);
    ScreenAds::call(ads.ShowBannerAds);
}

void Game_menu::onUpdate() {
    if (!Input::of(scene()).getKeyDown(Key::Escape)) return;
    buttonSound();
    if (Manager_popup* popup = livePopup(scene())) popup->displayApplicationQuitPopup();
    // The interstitial is requested whether or not there is a live popup.
    ScreenAds::call(ads.ShowInterstitialAds);
}

void Game_menu::PrivacyPolicyUpdate() {
    if (SettingsStore::of(scene()).getInt("PlayingTime") == 0)
        if (SceneObject* panel = PrivacyPolicyPanel.get()) panel->setActive(true);
}

void Game_menu::answerPrivacy() {
    SettingsStore::of(scene()).setInt("PlayingTime", 1);
    saveNow(scene());
    if (SceneObject* panel = PrivacyPolicyPanel.get()) panel->setActive(false);
}

void Game_menu::ShowPrivacyPolicy() {
    ScreenAds::call(ads.PrivacyPolicy);
    // Opening the policy counts as an answer too, so the panel does not come back on the next
    // visit.
    answerPrivacy();
}

void Game_menu::AgreeWithPolicy() { answerPrivacy(); }

void Game_menu::Btn_play() { invoke(&Game_menu::Play, kPlayDelay); }

void Game_menu::Play() {
    buttonSound();
    Initiate::Fade(scene(), "Game_selection");
}

void Game_menu::Btn_setting() {
    buttonSound();
    if (SceneObject* panel = settingConatiner.get()) panel->setActive(true);
}

void Game_menu::Btn_close() {
    buttonSound();
    if (SceneObject* panel = settingConatiner.get()) panel->setActive(false);
}

void Game_menu::Btn_kitchen() {
    buttonSound();
    Initiate::Fade(scene(), "Menu-tavo");
}

void Game_menu::setVolume(const char* objectName, ui::Slider* slider, ui::Text* label, const char* key) {
    if (!slider) return;
    float v = slider->value(); // the slider keeps it within 0..1
    // The volume is stored even when no such object is in the scene; Manager_Music reads its key
    // when it starts.
    if (SceneObject* o = scene().find(objectName))
        if (AudioSource* source = o->getComponent<AudioSource>()) source->volume = v;
    SettingsStore::of(scene()).setFloat(key, v);
    saveNow(scene());
    showPercent(label, v);
}

void Game_menu::Down_Music() { setVolume("Manager_Music", musicslider.get(), musicValueText.get(), "musicvolume"); }
void Game_menu::Down_Sound() { setVolume("Manager_sound", soundslider.get(), soundValueText.get(), "soundvolume"); }

} // namespace ct
