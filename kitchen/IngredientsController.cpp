/*
 * Turns a press on a dispenser into a piece held in the hand. The per-frame step asks KitchenDrag
 * whether a drag starts on this object, and spawnPiece then runs its checks, spawns the template
 * and hands over to handOut for the flag and the cool-down. The release is looked at after the
 * press, so a press is judged by the in-hand flag that earlier frames left.
 */
#include "kitchen/IngredientsController.h"

#include "kitchen/KitchenDrag.h"
#include "kitchen/MainGameController.h"
#include "kitchen/ProductMover.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"

namespace ct {

namespace {
// The kitchen's camera looks along +z, so one unit toward -z puts the new piece in front of its
// dispenser.
constexpr Vec3 kSpawnOffset{0, 0, -1};
constexpr Vec3 kPieceScale{0.17f, 0.01f, 0.135f};
} // namespace

void IngredientsController::onCreated() {
    itemIsInHand = false;
    delayTime = 1.0f;
}

void IngredientsController::onUpdate() {
    managePlayerDrag();
    if (KitchenDrag::pointerReleased(Input::of(scene()))) itemIsInHand = false;
}

void IngredientsController::managePlayerDrag() {
    auto start = KitchenDrag::dragStartPoint(Input::of(scene()));
    if (!start) return;
    // Any mouse press that gets here hides the tutorial panel, whatever the ray hits.
    if (start->byMouse)
        if (auto* game = scene().findObjectOfType<MainGameController>()) game->onclick();
    // A sliding finger reports a drag start on each frame it moves, so without the in-hand test
    // one slide could make piece after piece.
    if (!KitchenDrag::picks(object(), "ingredient", start->screen) || itemIsInHand) return;
    if (needsProcess) createRawIngredient();
    else createIngredient();
}

SceneObject* IngredientsController::spawnPiece(bool raw) {
    // A full plate does not stop raw pieces: they go to the grill, not the plate.
    if (!canCreate || MainGameController::gameIsFinished || (!raw && MainGameController::deliveryQueueIsFull))
        return nullptr;
    // With 3 templates the valid ids are 1 to 3, and id 3 takes entry 2.
    if (factoryID < 1 || factoryID > static_cast<int>(ingredientsArray.size())) {
        log().errorf("Dispenser \"{}\" has factoryID {} but {} piece templates", name(), factoryID,
                     ingredientsArray.size());
        return nullptr;
    }
    const std::string& templ = ingredientsArray[static_cast<size_t>(factoryID - 1)];
    if (!scene().hasTemplate(templ)) {
        log().errorf("Dispenser \"{}\": piece template \"{}\" does not exist", name(), templ);
        return nullptr;
    }
    SceneObject* piece = scene().spawn(templ, transform().position() + kSpawnOffset, Quat::euler(90, 180, 0));
    piece->setName(raw ? templ + "-RAW" : templ);
    piece->setTag(raw ? "rawIngredient" : "deliveryQueueItem");
    if (!raw)
        if (auto* collider = piece->getComponent<Collider>()) collider->setEnabled(false);
    KitchenDrag::passOn(*piece, templ, &ProductMover::factoryID, factoryID, raw);
    piece->transform().localScale = kPieceScale;
    if (auto* mover = piece->getComponent<ProductMover>()) mover->tapWatch.begin(scene(), &object());
    // Comes after every check, so a refused or failed spawn neither raises the in-hand flag nor
    // starts the cool-down.
    KitchenDrag::handOut(*this, canCreate, delayTime, itemPick);
    return piece;
}

void IngredientsController::playSfx(const AudioClipPtr& clip) { KitchenDrag::playSfx(object(), clip); }

} // namespace ct
