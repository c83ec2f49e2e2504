#pragma once
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/render/Render.h"

#include <array>
#include <vector>

namespace ct {

// One career level button: its parameters (written to the store by the map when it is tapped)
// and its look. Before its first frame it locks itself (collider off, "Locked", half-transparent,
// no stars, no pulse) while the player's progress is below the level before it, and otherwise
// shows its number and the stars of its latest win: more than 60 s left gives three, more than
// 30 two, more than 0 one. The next level to play pulses.
class CareerLevelSetup final : public Component {
public:
    Weak<SceneObject> label; // a 3D text
    int levelID = 0;
    int levelPrize = 150;
    int careerGoalBallance = 1500;
    int careerAvailableTime = 300;
    bool canUseCandy = true;
    std::vector<int> availableProducts;
    Weak<SceneObject> levelStarsGo; // a renderer
    std::array<Material, 4> starMats;
    float levelSavedTime = 0;
    float timeDifference = 0;

    // The stars shown (0 to 3) once set up.
    int stars() const { return m_stars; }
    bool locked() const { return m_locked; }

protected:
    void onStarted() override;

private:
    int m_stars = 0;
    bool m_locked = true;
};

} // namespace ct
