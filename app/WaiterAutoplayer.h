#pragma once
// A built-in player for a waiter level. It plays as a person would, through the input only: it
// taps the start board's button, walks the waiter (the movement input, as a stick would tilt it)
// along the navigation mesh to whichever zone is shown, taps the service button a zone shows,
// and in the kitchen half hands over to the kitchen's built-in player until the dining room
// comes back. Its feed runs at the very start of each frame (the autoplay service calls it before
// the UI reads the pointer), so it decides on the state the previous frame left on screen.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

#include <string>
#include <vector>

namespace ct {

class Game_MainManager;
class KitchenAutoplayer;
class playerController;

class WaiterAutoplayer final : public Component {
public:
    struct Tally {
        int zonesReached = 0;
        int taps = 0;
        int kitchenVisits = 0;
    };

    // The level has asked for its end scene (won or timed out).
    bool levelEnded() const;
    // Ended, and a second has passed for the end to be seen.
    bool finished() const;
    const Tally& tally() const { return m_tally; }

    // One frame of play: decides and writes this frame's input.
    void feed();

protected:
    void onCreated() override;
    void onDestroyed() override;

private:
    bool tapShown(const std::string& uiName);
    SceneObject* goal() const;
    void walkTo(SceneObject& goal);
    void stand();
    void cook(bool on);

    Weak<Game_MainManager> m_level;
    Weak<playerController> m_dining;
    Weak<SceneObject> m_waiter;
    Weak<SceneObject> m_cook; // the kitchen player's object while the kitchen is shown

    Weak<SceneObject> m_goal;
    std::vector<Vec3> m_path;
    size_t m_corner = 0;
    float m_best = 0;
    int m_stuck = 0;
    bool m_pointerDown = false;
    int m_waitFrames = 0; // after a tap: let the game answer before the next decision
    double m_endedAt = -1;
    Tally m_tally;
};

} // namespace ct
