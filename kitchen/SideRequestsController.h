#pragma once
// A side-item dispenser (tag "sideRequest"): a press on it makes one item that follows the pointer.
// Ready items go straight to a customer; raw ones must first be processed in the coffee maker.
// Owns the class-wide flag that tells customers a side item is out for delivery.
#include "platform/audio/Audio.h"
#include "platform/core/ClassStatics.h"
#include "platform/core/Component.h"
#include "platform/render/Render.h"

#include <string>
#include <vector>

namespace ct {

class SideRequestsController final : public Component {
public:
    // A side item is being carried: customers that asked for one measure their distance to it.
    // Reset when a dispenser is created.
    static inline bool canDeliverSideRequest = false;
    static void resetStatics() { canDeliverSideRequest = false; }

    bool needsProcess = false;                  // gives raw items, processed in the coffee maker
    std::vector<Material> beforeAfterMat;       // 0: the dispenser's own look when it gives raw items
    std::vector<std::string> sideRequestsArray; // item templates; entry sideReqID - 1 is ours
    int sideReqID = 0;                          // side item kind, counted from 1
    float delayTime = 1.0f;                     // cool-down after each item, scaled seconds
    bool canCreate = true;
    AudioClipPtr itemPick;

    // The per-frame pick test; makes an item when the pick hits this dispenser with nothing in hand.
    void managePlayerDrag();
    // Each makes an item unless cooling down or the level has finished.
    void createSideRequest() { spawnItem(false); }
    void createRawSideRequest() { spawnItem(true); }
    // Gives the clip to the dispenser's audio source; starts it only if the source is silent.
    void playSfx(const AudioClipPtr& clip);

protected:
    void onCreated() override;
    void onUpdate() override { managePlayerDrag(); }

private:
    SceneObject* spawnItem(bool raw);
    static inline ClassStatics s_statics{&resetStatics};
};

} // namespace ct
