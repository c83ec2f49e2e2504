#pragma once
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/ui/Ui.h"
#include "shell/ScreenCalls.h"

namespace ct {

// The waiter family's main menu: play, links, the settings panel with the two volume sliders,
// the privacy notice shown 0.5 s after the start until it is answered once ("PlayingTime" = 1),
// and the quit popup on the back key. Every store write is saved at once.
class Game_menu final : public Component {
public:
    Weak<ui::Slider> musicslider;
    Weak<ui::Slider> soundslider;
    Weak<SceneObject> settingConatiner;
    Weak<SceneObject> PrivacyPolicyPanel;
    // Beside each slider: its value in percent, kept in step with the slider.
    Weak<ui::Text> musicValueText;
    Weak<ui::Text> soundValueText;
    ScreenAds ads;

    static constexpr double kPrivacyDelay = 0.5;
    static constexpr double kPlayDelay = 0.3;

    void Btn_play();
    void Play();
    void Btn_privacy() { ScreenAds::call(ads.PrivacyPolicy); }
    void Btn_rateus() { ScreenAds::call(ads.RateUs); }
    void Btn_more() { ScreenAds::call(ads.MoreGames); }
    void Btn_setting();
    void Btn_close();
    void Btn_kitchen(); // to the kitchen family's menu
    void Down_Music();
    void Down_Sound();
    void PrivacyPolicyUpdate();
    void ShowPrivacyPolicy();
    void AgreeWithPolicy();

protected:
    void onStarted() override;
    void onUpdate() override;

private:
    void setVolume(const char* objectName, ui::Slider* slider, ui::Text* label, const char* key);
    void answerPrivacy();
};

} // namespace ct
