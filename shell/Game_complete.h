#pragma once
#include "platform/core/Component.h"
#include "shell/ScreenCalls.h"

namespace ct {

// The level-complete screen (build index 5). At its start: the win clip, the next level unlocked
// ("level" + ("selected" + 1) = 0, saved), and an interstitial 1 s later. Next plays the
// following level, level 11 after level 10 included; after the last level it returns to the
// level selection.
class Game_complete final : public Component {
public:
    ScreenAds ads;
    static constexpr double kAdDelay = 1;

    void Btn_Next();
    void Btn_Replay();
    void Btn_Menu();
    void ShowAds() { ScreenAds::call(ads.ShowInterstitialAds); }

protected:
    void onStarted() override;
};

} // namespace ct
