#pragma once
// The trash bin: watches how far the plate is, opens its lid while the plate is within reach,
// and takes burned pieces (which open the lid themselves while carried close).
#include "platform/audio/Audio.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/render/Render.h"

#include <string>
#include <vector>

namespace ct {

class TrashBinController final : public Component {
public:
    AudioClipPtr deleteSfx;          // played when a burned piece is thrown in
    Weak<SceneObject> deliveryPlate; // found by the tag "serverPlate" when the bin is created
    std::vector<TexturePtr> state;   // 0 lid closed, 1 lid open
    bool isCloseEnoughToTrashbin = false;

    // Only while the plate can deliver; otherwise the flag and the lid keep their last values.
    void checkDistanceToDelivery();
    void updateDoorState(bool open);
    // Gives the clip to the bin's audio source; starts it only if the source is silent.
    void playSfx(const AudioClipPtr& clip);
    // Floats "- $<loss>" just in front of the bin, from the money text template given.
    void showMoneyLoss(const std::string& moneyTextTemplate, int loss);
    // The one trash charge: MainGameController::globalTrashLoss off the level's money, shown at
    // the bin from the money text template given. The caller plays its own sound.
    void chargeTrashLoss(const std::string& moneyTextTemplate);

    static constexpr float kPlateReach = 2.0f;

protected:
    void onCreated() override;
    void onUpdate() override { checkDistanceToDelivery(); }
};

} // namespace ct
