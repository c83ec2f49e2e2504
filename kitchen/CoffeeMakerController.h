#pragma once
#include "platform/audio/Audio.h"
#include "platform/core/ClassStatics.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/render/Render.h"

#include <vector>

namespace ct {

// The coffee maker (tag "coffeeMaker"): while `isOn` the light shows statusMat 1 and the pouring
// effect is shown; otherwise light 0 and no pour. The flags are written by the side items.
class CoffeeMakerController final : public Component {
public:
    static inline float processTimer = 5.0f;
    static void resetStatics() { processTimer = 5.0f; }

    bool isOn = false;
    bool isEmpty = true;
    AudioClipPtr processSfx;
    Weak<SceneObject> lightGO; // carries a MeshRenderer
    Weak<SceneObject> pourGO;
    std::vector<Material> statusMat; // idle, working

    // Gives the source processSfx and starts it unless the source is busy.
    void playSfx();

protected:
    void onStarted() override;
    void onUpdate() override;

private:
    void show(bool working);
    static inline ClassStatics s_statics{&resetStatics};
};

} // namespace ct
