#pragma once
#include "platform/core/Component.h"

#include <chrono>

namespace ct {

// Asks for a rating once, before the first frame of the scene that holds it: always on the
// level-complete and level-failed scenes, on the main menu once 5 minutes have passed since the
// clock was last reset ("oldDateTime": the first run, or the last request shown). Never again
// after "NeverRate". Dates come from the scene's clock, never the system's directly. Not a
// singleton; it goes with its scene.
class RatingManager final : public Component {
public:
    static constexpr std::chrono::minutes kMenuInterval{5};

    // Build-list indices; -1 matches no scene.
    int MenuSceneIndex = -1;
    int LevelCompleteSceneIndex = -1;
    int LevelFailedSceneIndex = -1;

protected:
    void onStarted() override;
};

} // namespace ct
