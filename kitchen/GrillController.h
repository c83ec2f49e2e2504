#pragma once
#include "platform/audio/Audio.h"
#include "platform/core/ClassStatics.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/render/Render.h"

#include <vector>

namespace ct {

// The grill (tag "grill"): status flags written by the pieces cooking on it, turned into the
// status light each frame. The light shows statusMat 1 while a cooked piece waits, 2 once it
// burned, else 0.
class GrillController final : public Component {
public:
    static inline float grillTimer = 3.0f;         // cooking time of a raw piece
    static inline float grillKeepWarmTimer = 5.0f; // idle-hands time before a cooked piece burns
    static void resetStatics() {
        grillTimer = 3.0f;
        grillKeepWarmTimer = 5.0f;
    }

    bool isOn = false;
    bool isEmpty = true;
    bool isWarm = false;
    bool isOverburned = false;
    AudioClipPtr frySfx, readySfx, overburnSfx;
    Weak<SceneObject> lightGO;       // carries a MeshRenderer
    std::vector<Material> statusMat; // idle or grilling, cooked waiting, burned

    // Gives the grill's source `clip`, and starts it unless the source is busy.
    void playSfx(const AudioClipPtr& clip);

protected:
    void onStarted() override;
    void onUpdate() override;

private:
    void showLight(size_t index);
    static inline ClassStatics s_statics{&resetStatics};
};

} // namespace ct
