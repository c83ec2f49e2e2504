#pragma once
#include "platform/audio/Audio.h"
#include "platform/core/ClassStatics.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace ct {

class CareerLevelSetup;

// The career map: a strip of pages of level buttons that slides along world x. It opens on the
// page of the next level to play (eight levels a page), turns pages with "Next" and "Prev", and a
// tapped level writes its parameters into the store and loads the kitchen level. Taps act at the
// release; the gate is shut during a page slide and from a level tap until the scene changes.
class CareerMapManager final : public Component {
public:
    int currentHolderIndex = 1;
    int totalButtonHolders = 3;
    Weak<SceneObject> masterHolder;
    float masterHolderX = 0;
    float transitionAmount = 20;
    // Career levels completed in order; set when the map is created, read by every level button
    // before its first frame.
    static inline int userLevelAdvance = 0;
    AudioClipPtr menuTap;
    bool canTap = true;
    float buttonAnimationSpeed = 9;

    static void resetStatics() { userLevelAdvance = 0; }

    Routine startHolderTransition(int direction, float speed, float amount);

protected:
    void onCreated() override;
    void onStarted() override;
    void onUpdate() override;

private:
    static inline ClassStatics s_statics{&resetStatics};
    void play();
    void writeLevel(const CareerLevelSetup& level);
    Routine levelTapped(Weak<SceneObject> button);
    Routine backTapped(Weak<SceneObject> button);
};

} // namespace ct
