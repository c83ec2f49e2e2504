/*
 * Takes an ingredient piece from its first drag to the plate, the grill or the bin. The update
 * step settles the first release; a raw piece that lands on the grill then starts a cooking
 * routine that runs beside the updates. That routine changes the piece's flags, tag and target,
 * and these decide which second pick-up the updates offer: to the plate while cooked, to the bin
 * once burned. Each carry ends by landing, binning or going back on the grill. The grill's state
 * flags are written from here, so each way off the grill must free it.
 */
#include "kitchen/ProductMover.h"

#include "kitchen/GrillController.h"
#include "kitchen/IngredientsController.h"
#include "kitchen/KitchenDrag.h"
#include "kitchen/MainGameController.h"
#include "kitchen/PlateController.h"
#include "kitchen/TrashBinController.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"

namespace ct {

namespace {

// Ready and raw pieces must land strictly inside this radius; cooked and burned ones may land on it.
constexpr float kDropRadius = 1.0f;
constexpr Color kOutOfReach = KitchenDrag::kIdle;

// Null when the grill object is gone or has no controller, so callers test the result each time
// instead of keeping the pointer.
GrillController* grillOf(const Weak<SceneObject>& grill) {
    SceneObject* g = grill.get();
    return g ? g->getComponent<GrillController>() : nullptr;
}

void startTutorialStep(Scene& scene) {
    if (auto* game = scene.findObjectOfType<MainGameController>()) game->tutorial();
}

// Two empty handles do not count as the same object. Otherwise a missing plate or bin would match
// an empty target and keep a carry's condition true.
bool is(const Weak<SceneObject>& a, const Weak<SceneObject>& b) {
    SceneObject* p = a.get();
    return p && p == b.get();
}

} // namespace

void ProductMover::onStarted() {
    isFinished = processFlag = isProcessed = isOverburned = false;
    canGetDragged = true;
    minDeliveryDistance = 1.0f;
    serverPlate = scene().findWithTag("serverPlate");
    grill = scene().findWithTag("grill");
    trashBin = scene().findWithTag("trashbin");
    target = needsProcess ? grill : serverPlate;
    // Each later attachTo works from this one measurement, so moving between grill and plate does
    // not add up scale changes.
    m_size = transform().lossyScale();
}

void ProductMover::attachTo(SceneObject& parent) {
    Transform& t = transform();
    t.setParent(&parent.transform());
    Vec3 ps = parent.transform().lossyScale();
    // Gives the factor that cancels the parent's stretch along one of the piece's axes. Under a
    // parent scaled (2, 1, 1), a piece turned 90 degrees about y has its z axis along the parent's
    // x: the stretch is 2, so z gets half its size and x stays whole. A nearly zero stretch yields
    // 1 to avoid a huge or infinite scale.
    auto along = [&](Vec3 axis) {
        float stretch = Vec3::scale(ps, t.localRotation * axis).length();
        return stretch > 1e-6f ? 1 / stretch : 1.0f;
    };
    t.localScale = {m_size.x * along(Vec3::right()), m_size.y * along(Vec3::up()), m_size.z * along(Vec3::forward())};
}

void ProductMover::onUpdate() {
    const Input& in = Input::of(scene());
    if (in.getMouseButton(0) && canGetDragged) {
        followInputPosition();
        tapWatch.track(scene());
    }

    if (KitchenDrag::pointerReleased(in) && !isFinished) {
        canGetDragged = false;
        // A refused tap has already destroyed the piece, so the placement checks must not run.
        if (tapWatch.tapped(scene()) && !placeByTap()) return;
        if (needsProcess) checkCorrectPlacementOnProcessor();
        else checkCorrectPlacement();
        // Gone, or resting on the plate: nothing more to do for this piece.
        if (object().isDestroyed() || !enabled()) return;
    }

    if (needsProcess) {
        // A full plate or an item in hand blocks both pick-ups, the one to the bin included.
        auto free = [] { return !MainGameController::deliveryQueueIsFull && !IngredientsController::itemIsInHand; };
        if (isProcessed && !isOverburned && free()) manageSecondDrag();
        if (isOverburned && free()) manageDiscard();
    }

    // No tint while the piece cooks, lies back on the grill or is burned; a cooked piece tints
    // only while its target is the plate.
    if (!processFlag || (isProcessed && is(target, serverPlate))) changeTargetsColor(target.get());
}

bool ProductMover::placeByTap() {
    SceneObject* to = needsProcess ? grill.get() : serverPlate.get();
    GrillController* machine = grillOf(grill);
    // A ready piece needs only a plate to exist; a raw one also needs a grill whose controller
    // reports it empty.
    const bool refused = !to || (needsProcess && !(machine && machine->isEmpty));
    if (refused) {
        // Nothing happens: no piece, no tint, and the dispenser may give one at once.
        if (SceneObject* d = tapWatch.from())
            if (auto* dispenser = d->getComponent<IngredientsController>()) dispenser->canCreate = true;
        scene().destroy(object());
        return false;
    }
    // At the target's own position the distance is zero, so the placement check that follows in
    // onUpdate finds the piece within reach.
    transform().setPosition(to->transform().position());
    return true;
}

void ProductMover::followInputPosition() { KitchenDrag::followPointer(object()); }

void ProductMover::changeTargetsColor(SceneObject* to) { KitchenDrag::tintTarget(to, object(), minDeliveryDistance); }

void ProductMover::checkCorrectPlacement() {
    SceneObject* plate = serverPlate.get();
    if (plate && KitchenDrag::distanceTo(plate, object()) < kDropRadius) landOnPlate(*plate);
    else scene().destroy(object());
    isFinished = true;
}

void ProductMover::landOnPlate(SceneObject& plate) {
    // Read before addPiece raises the count, so it is the piece's 0-based place in the stack. With
    // two pieces already there, n is 2 and the piece sits 0.7 above the plate and 0.5 towards
    // lower z.
    int n = MainGameController::deliveryQueueItems;
    attachTo(plate);
    transform().setPosition(stackPosition(plate.transform().position(), n));
    PlateController::addPiece(factoryID);
    // Clears the tint here because the component is switched off below and its updates would no
    // longer do it.
    KitchenDrag::setColor(&plate, kOutOfReach);
    startTutorialStep(scene());
    setEnabled(false);
}

void ProductMover::checkCorrectPlacementOnProcessor() {
    SceneObject* g = grill.get();
    GrillController* machine = grillOf(grill);
    if (!KitchenDrag::dropInto(object(), g, machine && machine->isEmpty, kDropRadius, isFinished)) return;
    attachTo(*g);
    transform().setPosition(grillPosition(g->transform().position()));
    startRoutine(processRawIngredient());
}

void ProductMover::setLook(size_t index) {
    // A template with too few materials keeps its present look.
    if (index >= beforeAfterMat.size()) return;
    if (auto* r = object().getComponentInChildren<MeshRenderer>(true)) r->material = beforeAfterMat[index];
}

Routine ProductMover::processRawIngredient() {
    processFlag = true;
    isProcessed = isOverburned = false;
    // Both times are read once, so a later change of the grill's timers does not affect a piece
    // already cooking.
    const float cookTime = GrillController::grillTimer;
    const float keepWarmTime = GrillController::grillKeepWarmTimer;
    if (auto* machine = grillOf(grill)) {
        machine->isOn = true;
        machine->isEmpty = false;
        machine->playSfx(machine->frySfx);
    }

    // Cooking runs whatever the player does.
    for (float t = 0; t < 1;) {
        // t is the cooked fraction: with a cookTime of 4 s, a frame of 0.1 s adds 0.025.
        t += time().deltaTime / cookTime;
        co_await nextFrame();
    }
    isProcessed = true;
    isOverburned = false;
    if (auto* machine = grillOf(grill)) {
        machine->isWarm = true;
        machine->playSfx(machine->readySfx);
    }
    object().setTag("ingredient");
    std::string cut = object().name();
    // The last four characters go whatever they are: "Meat-RAW" becomes "Meat". A name shorter
    // than four becomes empty, since the unsigned subtraction would otherwise wrap to a huge size.
    cut.resize(cut.size() >= 4 ? cut.size() - 4 : 0); // the "-RAW"
    object().setName(std::move(cut));
    setLook(1);
    target = serverPlate;
    startTutorialStep(scene());

    // Keeping warm: the clock stands still while anything is in hand.
    for (float v = 0; v < 1;) {
        if (!IngredientsController::itemIsInHand) v += time().deltaTime / keepWarmTime;
        co_await nextFrame();
    }
    // On the plate by now, or picked up right at this moment: it stays cooked for good.
    if (object().compareTag("deliveryQueueItem") || IngredientsController::itemIsInHand) co_return;

    // Both flags are set, so onUpdate stops offering the plate and offers the discard instead.
    isProcessed = isOverburned = true;
    setLook(2);
    if (auto* machine = grillOf(grill)) {
        machine->playSfx(machine->overburnSfx);
        machine->isEmpty = false;
        machine->isWarm = false;
        machine->isOn = true;
        machine->isOverburned = true;
    }
    object().setTag("overburnedIngredient");
    target = trashBin;
}

void ProductMover::backOnGrill() {
    // With the target off the plate or bin, the carry conditions depend on itemIsInHand alone; the
    // next pick-up sets the target again.
    target = grill;
    if (SceneObject* g = grill.get()) {
        attachTo(*g);
        transform().setPosition(grillPosition(g->transform().position()));
    }
}

void ProductMover::manageSecondDrag() {
    pickUpFor("ingredient", serverPlate, &ProductMover::followInputTimeIndependent);
}

void ProductMover::pickUpFor(std::string_view tag, const Weak<SceneObject>& to, Routine (ProductMover::*carry)()) {
    if (!KitchenDrag::pickUp(object(), tag)) return;
    tapWatch.begin(scene());
    // Set before the routine starts, because its carry condition compares the target.
    target = to;
    startRoutine((this->*carry)());
}

Routine ProductMover::followInputTimeIndependent() {
    // The second condition keeps the carry alive through the release frame, in which the
    // dispensers have already cleared itemIsInHand.
    auto carrying = [this] { return IngredientsController::itemIsInHand || is(target, serverPlate); };
    co_await KitchenDrag::carry(object(), carrying, [this] { tapWatch.track(scene()); });
    // Nothing is in hand and the target is no longer the plate, for instance because the piece has
    // just burned: it must not land.
    if (!carrying()) co_return;
    SceneObject* plate = target.get();
    // A tap on the cooked piece sends it to the plate.
    if (plate && tapWatch.tapped(scene())) transform().setPosition(plate->transform().position());
    if (plate && KitchenDrag::distanceTo(plate, object()) <= kDropRadius) {
        log().infof("Landed on Plate in: {}", static_cast<float>(time().time));
        freeGrill();
        // This tag tells the keep-warm loop not to burn the piece, and lets clearDeliveryQueue
        // find it when the plate is emptied.
        object().setTag("deliveryQueueItem");
        if (auto* collider = object().getComponent<Collider>()) collider->setEnabled(false);
        landOnPlate(*plate);
        co_return;
    }
    // Still cooked; the keep-warm clock goes on. The carry ends here, so that a pick in the very
    // next frame starts the only one.
    backOnGrill();
}

void ProductMover::manageDiscard() { pickUpFor("overburnedIngredient", trashBin, &ProductMover::discardIngredient); }

Routine ProductMover::discardIngredient() {
    auto carrying = [this] { return IngredientsController::itemIsInHand || is(target, trashBin); };
    // Looked up afresh at each use, since the bin could disappear between two frames of the carry.
    auto binController = [this]() -> TrashBinController* {
        SceneObject* bin = target.get();
        return bin ? bin->getComponent<TrashBinController>() : nullptr;
    };
    // The lid is open while the piece is within reach.
    co_await KitchenDrag::carry(object(), carrying, [this, binController] {
        if (TrashBinController* b = binController())
            b->updateDoorState(KitchenDrag::distanceTo(target.get(), object()) <= kDropRadius);
    });
    if (!carrying()) co_return;
    TrashBinController* bin = binController();
    if (bin && KitchenDrag::distanceTo(target.get(), object()) <= kDropRadius) {
        bin->playSfx(bin->deleteSfx);
        bin->chargeTrashLoss(money3dText);
        freeGrill();
        // freeGrill leaves this flag alone, so the discard, the only way a burned piece leaves the
        // grill, clears it here.
        if (auto* machine = grillOf(grill)) machine->isOverburned = false;
        scene().destroy(object());
        co_return;
    }
    backOnGrill(); // still burned, and the grill stays blocked
}

void ProductMover::freeGrill() {
    if (auto* machine = grillOf(grill)) {
        machine->isEmpty = true;
        machine->isWarm = false;
        machine->isOn = false;
    }
}

} // namespace ct
