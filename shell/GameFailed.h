#pragma once
#include "platform/core/Component.h"
#include "shell/ScreenCalls.h"

namespace ct {

// The level-failed screen (build index 6): the lose clip at its start, an interstitial 1 s later.
class GameFailed final : public Component {
public:
    ScreenAds ads;
    static constexpr double kAdDelay = 1;

    void BtnRate();
    void BtnReplay();
    void BtnMenu();
    void ShowAds() { ScreenAds::call(ads.ShowInterstitialAds); }

protected:
    void onStarted() override;
};

} // namespace ct
