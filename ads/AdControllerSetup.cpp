/*
 * Creates the controller's scene object and fills in its identifiers and switches, which the
 * controller reads when it starts.
 */
#include "ads/AdControllerSetup.h"

#include "ads/AdController.h"
#include "platform/core/Scene.h"

namespace ct {

AdController& addAdController(Scene& scene) {
    SceneObject& o = scene.createObject("AdController");
    AdController& ads = o.addComponent<AdController>();
    // These values must be in place before onStarted runs, since it passes Vidnet_ID on and picks
    // the unit identifiers.
    ads.BannerID = "mq-app/countertop/banner";
    ads.InterstitialID = "mq-app/countertop/interstitial";
    ads.RewardedID = "mq-app/countertop/rewarded";
    ads.RewardedInterstitialID = "mq-app/countertop/rewarded-interstitial";
    ads.AppOpenID = "mq-app/countertop/app-open";
    ads.Vidnet_ID = "4417025";
    ads.VIDEO_PLACEMENT = "Interstitial_Android";
    ads.REWARDED_VIDEO_PLACEMENT = "Rewarded_Android";
    ads.StoreName = StoreName::Orvando;
    ads.useMarquee = LoadHalcyonAds::Yes;
    ads.useVidnet = LoadVidnetAds::Yes;
    ads.bannerPos = BannerPos::Bottom;
    // While this is true, onStarted replaces the five Marquee unit identifiers set above.
    ads.testMode = true;
    return ads;
}

} // namespace ct
