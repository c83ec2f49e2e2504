#pragma once
// The serving plate. A loaded plate is dragged as a whole (its pieces are its children); at the
// release it goes to the last close customer, in tag-lookup order, or back to its place, emptied
// at a money loss when the bin is within reach. After every return it rests for 0.25 s.
#include "platform/audio/Audio.h"
#include "platform/core/ClassStatics.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

#include <string>

namespace ct {

class PlateController final : public Component {
public:
    // The plate may be dragged, and customers and the bin keep measuring their distance to it.
    // False for 0.25 s of scaled time after each return.
    static inline bool canDeliverOrder = true;

    Vec3 initialPosition;       // where the plate returns; its position when created
    Weak<SceneObject> trashbin; // found by the tag "trashbin" when the plate is created
    AudioClipPtr trashSfx;
    std::string money3dText; // floating money text template

    void manageDeliveryDrag();
    // Puts the plate back. A plate that was not just delivered is emptied into the bin, at the
    // kitchen's trash loss, when the bin reports it within reach.
    void resetPosition(bool delivered = false);
    // Plays on the plate's audio source unless it is busy; the source keeps the clip either way.
    void playSfx(const AudioClipPtr& clip);

    static void resetStatics() { canDeliverOrder = true; }

    // The plate's queue (MainGameController::deliveryQueueItems, deliveryQueueItemsContent and
    // deliveryQueueIsFull) is written only by these.
    // A piece of ingredient `factoryID` has landed on top of the stack.
    static void addPiece(int factoryID);
    // Empties the plate: the queue, its count and full flag, and every piece on it.
    static void clearDeliveryQueue(Scene& scene);
    // The queue as a new level starts: empty, not full (there are no pieces yet).
    static void resetDeliveryQueue();
    // Brings the full flag up to date with the count and the level's slot number.
    static void updateDeliveryQueueIsFull();

protected:
    void onCreated() override;
    void onUpdate() override { manageDeliveryDrag(); }

private:
    Routine createDeliveryPackage();
    Routine reactivate();
    void setAlpha(float a);
    static inline ClassStatics s_statics{&resetStatics};
};

} // namespace ct
