#pragma once
// An ingredient piece made by a dispenser. It follows the pointer until the first release, then
// lands on its target or is destroyed. A raw piece lands on the grill, cooks, keeps warm and
// burns; from there it is picked up again and carried to the plate (cooked) or the bin (burned).
// A piece that lands on the plate becomes a child of it and switches this component off.
#include "kitchen/KitchenDrag.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/render/Render.h"

#include <string>
#include <string_view>
#include <vector>

namespace ct {

class ProductMover final : public Component {
public:
    int factoryID = 0;         // ingredient id, copied from the dispenser
    bool needsProcess = false; // raw piece, copied from the dispenser
    bool processFlag = false;  // grilling has started
    bool isProcessed = false;  // grilling has finished (cooked or burned)
    bool isOverburned = false;
    std::vector<Material> beforeAfterMat; // 0 raw (the template's look), 1 cooked, 2 burned
    Weak<SceneObject> target;             // plate, grill or trash bin
    bool canGetDragged = true;            // follows the pointer until the first release
    Weak<SceneObject> serverPlate, grill, trashBin;
    bool isFinished = false; // the first drop has been handled
    float minDeliveryDistance = 1.0f;
    std::string money3dText; // floating money text template, spawned when a burned piece is binned
    // Begun by the dispenser that made the piece, and by a pick-up of a cooked piece: a tap sends
    // the piece to the plate (ready or cooked) or onto the grill (raw).
    KitchenDrag::TapWatch tapWatch;

    void followInputPosition();
    void checkCorrectPlacement();
    void checkCorrectPlacementOnProcessor();
    void manageSecondDrag();
    void manageDiscard();
    // While something is in hand: grey when the piece is within reach of `to`, else white.
    void changeTargetsColor(SceneObject* to);

    // Where the n-th piece (0-based) sits on the plate stack, in world space.
    static Vec3 stackPosition(Vec3 plate, int n) { return {plate.x, plate.y + 0.35f * n, plate.z - (0.2f * n + 0.1f)}; }
    // Where a piece lies on the grill, in world space.
    static Vec3 grillPosition(Vec3 grillPos) { return {grillPos.x, grillPos.y + 0.75f, grillPos.z - 0.1f}; }

protected:
    void onStarted() override;
    void onUpdate() override;

private:
    Routine processRawIngredient();
    Routine followInputTimeIndependent();
    Routine discardIngredient();
    // Makes the piece a child of `parent` keeping its place, turn and size on screen, also under
    // a parent scaled unevenly (the piece is turned, so its axes meet other parent axes).
    void attachTo(SceneObject& parent);
    void landOnPlate(SceneObject& plate);
    void backOnGrill();
    // The piece has left the grill for good: the grill is empty, cold and off.
    void freeGrill();
    // A drag on the waiting piece picks it up again, for `to`, carried by the routine `carry`.
    void pickUpFor(std::string_view tag, const Weak<SceneObject>& to, Routine (ProductMover::*carry)());
    void setLook(size_t index);
    // At the first release of a tap: puts the piece where its drop lands it. False, with the piece
    // gone and its dispenser ready again, when nothing can take it (the grill is busy).
    bool placeByTap();

    Vec3 m_size = Vec3::one(); // world lengths of the piece's own axes, taken at its start
};

} // namespace ct
