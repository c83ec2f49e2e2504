#pragma once
#include "platform/core/Component.h"

namespace ct {

// The splash: 3.2 s (scaled) after its start it fades to the main menu.
class Game_loading1 final : public Component {
public:
    static constexpr double kSplashSeconds = 3.2;
    void loading_waiting();

protected:
    void onStarted() override;
};

} // namespace ct
