#pragma once
// How this run treats advertising, set by the app from its command line before the first frame
// (tests set it directly). A scene service: AdsConfig::of(scene).
#include "platform/core/Scene.h"

namespace ct {

class AdsConfig final : public Service {
public:
    explicit AdsConfig(Scene&) {}
    static AdsConfig& of(Scene& scene) { return scene.service<AdsConfig>(); }

    // No ad of any format is shown in this run (the networks still start and load).
    bool noAds = false;
    // Both simulated networks fail every load, as a phone without a connection would.
    bool offline = false;
};

} // namespace ct
