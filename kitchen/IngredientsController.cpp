#include "kitchen/IngredientsController.h"

#include "kitchen/MainGameController.h"
#include "kitchen/ProductMover.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

#include <cmath>

namespace ct {

namespace {
constexpr Vec3 kSpawnOffset{0, 0, -1};
constexpr Vec3 kPieceScale{0.17f, 0.01f, 0.135f};
} // namespace

// --- drag rules ---

std::optional<IngredientsController::DragStart> IngredientsController::dragStartPoint(const Input& input) {
    if (input.touchCount() > 0 && input.getTouch(0).phase == TouchPhase::Moved)
        return DragStart{input.getTouch(0).position, false};
    if (input.getMouseButtonDown(0)) return DragStart{input.mousePosition, true};
    return std::nullopt;
}

bool IngredientsController::picks(const SceneObject& picker, std::string_view tag, Vec2 screen) {
    auto hit = physics::pickFromMainCamera(picker.scene(), screen);
    return hit && hit->object && hit->object->compareTag(tag) && hit->object->name() == picker.name();
}

bool IngredientsController::dragStartPick(const SceneObject& picker, std::string_view tag) {
    auto start = dragStartPoint(Input::of(picker.scene()));
    return start && picks(picker, tag, start->screen);
}

bool IngredientsController::pointerReleased(const Input& input) {
    return input.touchCount() == 0 && !input.getMouseButton(0);
}

std::optional<Vec3> IngredientsController::pointerFollowPosition(Scene& scene) {
    Camera* cam = Camera::main(scene);
    if (!cam) return std::nullopt;
    Vec2 mouse = Input::of(scene).mousePosition;
    Ray ray = cam->screenPointToRay(mouse);
    Vec3 p;
    float t = std::abs(ray.direction.z) > 1e-6f ? (kDragDepth - ray.origin.z) / ray.direction.z : -1.0f;
    if (t >= 0) p = ray.at(t);
    else p = cam->screenToWorldPoint({mouse.x, mouse.y, 0});
    p.z = kDragDepth;
    return p;
}

// --- the dispenser ---

void IngredientsController::onCreated() {
    itemIsInHand = false;
    delayTime = 1.0f;
}

void IngredientsController::onUpdate() {
    managePlayerDrag();
    if (pointerReleased(Input::of(scene()))) itemIsInHand = false;
}

void IngredientsController::managePlayerDrag() {
    auto start = dragStartPoint(Input::of(scene()));
    if (!start) return;
    // Any mouse press that gets here hides the tutorial panel, whatever the ray hits.
    if (start->byMouse)
        if (auto* game = scene().findObjectOfType<MainGameController>()) game->onclick();
    if (!picks(object(), "ingredient", start->screen) || itemIsInHand) return;
    if (needsProcess) createRawIngredient();
    else createIngredient();
}

SceneObject* IngredientsController::spawnPiece(bool raw) {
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
    canCreate = false;
    itemIsInHand = true;
    SceneObject* piece = scene().spawn(templ, transform().position() + kSpawnOffset, Quat::euler(90, 180, 0));
    piece->setName(raw ? templ + "-RAW" : templ);
    piece->setTag(raw ? "rawIngredient" : "deliveryQueueItem");
    if (!raw)
        if (auto* collider = piece->getComponent<Collider>()) collider->setEnabled(false);
    if (auto* mover = piece->getComponent<ProductMover>()) {
        mover->factoryID = factoryID;
        mover->needsProcess = raw;
    } else {
        log().errorf("Piece template \"{}\" has no ProductMover", templ);
    }
    piece->transform().localScale = kPieceScale;
    playSfx(itemPick);
    startRoutine(reactivate());
    return piece;
}

void IngredientsController::createIngredient() {
    if (!canCreate || MainGameController::gameIsFinished || MainGameController::deliveryQueueIsFull) return;
    spawnPiece(false);
}

void IngredientsController::createRawIngredient() {
    // A full plate does not stop raw pieces: they go to the grill, not the plate.
    if (!canCreate || MainGameController::gameIsFinished) return;
    spawnPiece(true);
}

Routine IngredientsController::reactivate() {
    co_await waitSeconds(delayTime);
    canCreate = true;
}

void IngredientsController::playSfx(const AudioClipPtr& clip) {
    if (auto* source = object().getComponent<AudioSource>()) source->playIfSilent(clip);
}

} // namespace ct
