#pragma once
// An ingredient dispenser: a press on it makes one piece that follows the pointer. Ready pieces
// go to the plate, raw ones to the grill first. The class owns the kitchen's in-hand flag; the
// drag rules every draggable kitchen thing shares are in KitchenDrag.
#include "platform/audio/Audio.h"
#include "platform/core/ClassStatics.h"
#include "platform/core/Component.h"

#include <string>
#include <vector>

namespace ct {

class IngredientsController final : public Component {
public:
    // A kitchen item is being dragged. Set by whatever starts a drag; cleared only by the
    // dispensers, in their per-frame step of a frame with the pointer released.
    static inline bool itemIsInHand = false;

    std::vector<std::string> ingredientsArray; // piece templates; entry factoryID - 1 is ours
    int factoryID = 0;                         // ingredient id, counted from 1
    bool needsProcess = false;                 // raw pieces that cook on the grill first
    float delayTime = 1.0f;                    // cool-down after each piece, scaled seconds
    bool canCreate = true;
    AudioClipPtr itemPick;

    void managePlayerDrag();
    // Each makes a piece unless cooling down or the level has finished; a full plate stops only
    // ready pieces.
    void createIngredient() { spawnPiece(false); }
    void createRawIngredient() { spawnPiece(true); }
    // Gives the clip to the object's audio source; starts it only if the source is silent.
    void playSfx(const AudioClipPtr& clip);

    static void resetStatics() { itemIsInHand = false; }

protected:
    void onCreated() override;
    void onUpdate() override;

private:
    SceneObject* spawnPiece(bool raw);
    static inline ClassStatics s_statics{&resetStatics};
};

} // namespace ct
