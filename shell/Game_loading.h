#pragma once
#include "platform/core/Component.h"

namespace ct {

// The loading screen: 2 s (scaled) after its start it loads the level scene "Game_Demo" in the
// background and polls the load once per frame until it is done.
class Game_loading final : public Component {
public:
    static constexpr double kWaitSeconds = 2;

protected:
    void onStarted() override { startRoutine(loadLevel()); }

private:
    Routine loadLevel();
};

} // namespace ct
