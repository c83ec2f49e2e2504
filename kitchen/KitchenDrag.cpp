/*
 * Carries a kitchen item from press to release on behalf of the dispensers and the items
 * themselves. A press is turned into a screen point and matched to an object by a ray pick; the
 * carry wait then moves the item each frame until the pointer is up, and the drop helpers judge
 * distance and tint the target. A TapWatch runs beside the drag and tells a short, still press
 * from a real one. The functions keep no state of their own: they share
 * IngredientsController::itemIsInHand, which is raised here and lowered by the dispensers.
 */
#include "kitchen/KitchenDrag.h"

#include "kitchen/CustomerController.h"
#include "kitchen/IngredientsController.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Render.h"
#include "shell/GameKeys.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ct {

namespace {
// Runs on the dispenser that owns `canCreate`, so the flag lives as long as the routine does.
Routine reenable(bool& canCreate, float delayTime) {
    co_await waitSeconds(delayTime);
    canCreate = true;
}
} // namespace

std::optional<KitchenDrag::DragStart> KitchenDrag::dragStartPoint(const Input& input) {
    // A moving finger qualifies on each frame, not just the first, so a caller that must act once
    // needs its own guard. A finger that rests falls through to the mouse test.
    if (input.touchCount() > 0 && input.getTouch(0).phase == TouchPhase::Moved)
        return DragStart{input.getTouch(0).position, false};
    if (input.getMouseButtonDown(0)) return DragStart{input.mousePosition, true};
    return std::nullopt;
}

bool KitchenDrag::picks(const SceneObject& picker, std::string_view tag, Vec2 screen) {
    auto hit = physics::pickFromMainCamera(picker.scene(), screen);
    // The match is by tag and name, not by identity, so renaming or retagging an object changes
    // what can be picked.
    return hit && hit->object && hit->object->compareTag(tag) && hit->object->name() == picker.name();
}

bool KitchenDrag::dragStartPick(const SceneObject& picker, std::string_view tag) {
    auto start = dragStartPoint(Input::of(picker.scene()));
    return start && picks(picker, tag, start->screen);
}

bool KitchenDrag::pointerReleased(const Input& input) {
    if (input.getMouseButton(0)) return false;
    for (const Touch& t : input.touches)
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return false;
    return true;
}

std::optional<Vec3> KitchenDrag::pointerFollowPosition(Scene& scene) {
    Camera* cam = Camera::main(scene);
    if (!cam) return std::nullopt;
    Vec2 mouse = Input::of(scene).mousePosition;
    Ray ray = cam->screenPointToRay(mouse);
    Vec3 p;
    // Solves origin.z + t * direction.z = kDragDepth. From z = -10 with direction.z = 1, t is 9.5.
    // A ray nearly parallel to that plane gets -1, which sends it to the fallback below and avoids
    // a division by almost zero.
    float t = std::abs(ray.direction.z) > 1e-6f ? (kDragDepth - ray.origin.z) / ray.direction.z : -1.0f;
    if (t >= 0) p = ray.at(t);
    else p = cam->screenToWorldPoint({mouse.x, mouse.y, 0});
    // Gives the fallback point its depth and removes rounding from the ray's.
    p.z = kDragDepth;
    return p;
}

void KitchenDrag::followPointer(SceneObject& carried) {
    if (auto p = pointerFollowPosition(carried.scene())) carried.transform().setPosition(*p);
}

bool KitchenDrag::pickUp(SceneObject& item, std::string_view tag) {
    if (!dragStartPick(item, tag)) return false;
    IngredientsController::itemIsInHand = true;
    return true;
}

bool KitchenDrag::dropInto(SceneObject& item, SceneObject* machine, bool machineFree, float radius, bool& isFinished) {
    if (!machine || !machineFree) {
        // One item at a time: a second raw one is lost.
        item.scene().destroy(item);
        setColor(machine, kIdle);
        return false;
    }
    // Set before the distance test, so a miss counts as a handled drop too.
    isFinished = true;
    // Landing is strict: with a radius of 1, a distance of exactly 1 loses the item.
    if (distanceTo(machine, item) >= radius) {
        item.scene().destroy(item);
        return false;
    }
    setColor(machine, kIdle);
    return true;
}

void KitchenDrag::TapWatch::begin(Scene& scene, SceneObject* from) {
    m_from = from;
    m_start = Input::of(scene).mousePosition;
    // Unscaled time, so a changed time scale does not alter what counts as quick.
    m_startTime = scene.time().unscaledTime;
    m_travelled = 0;
    m_on = true;
}

void KitchenDrag::TapWatch::track(Scene& scene) {
    if (!m_on) return;
    Vec2 p = Input::of(scene).mousePosition;
    // Keeps the farthest distance, not the latest: a pointer that strays by (12, 16), which is 20
    // pixels, and comes back is no tap.
    m_travelled = std::max(m_travelled, std::hypot(p.x - m_start.x, p.y - m_start.y));
}

bool KitchenDrag::TapWatch::tapped(Scene& scene) {
    if (!m_on) return false;
    // Takes in the release frame's own movement before judging.
    track(scene);
    m_on = false;
    // A little slack on the time: a frame step of 0.02 s must not turn 0.3 s into 0.30000001.
    const bool quick = scene.time().unscaledTime - m_startTime <= kTapSeconds + 1e-6;
    return quick && m_travelled <= kTapSlop && GameKeys::of(scene).getInt("tapToPlace") == 1;
}

CustomerController* KitchenDrag::soleAskerForSideItem(Scene& scene, int want) {
    CustomerController* found = nullptr;
    for (SceneObject* o : scene.findAllWithTag("customer")) {
        auto* c = o->getComponent<CustomerController>();
        if (!c || !c->isOnSeat || c->isLeaving || c->customerSideReq != want || c->sideRequestIsFulfilled) continue;
        // A second match makes the choice ambiguous, so the search gives up at once.
        if (found) return nullptr;
        found = c;
    }
    return found;
}

CustomerController* KitchenDrag::soleImpatientCustomer(Scene& scene) {
    CustomerController* found = nullptr;
    for (SceneObject* o : scene.findAllWithTag("customer")) {
        auto* c = o->getComponent<CustomerController>();
        // With a full patience of 30, a customer at 15 counts and one at 16 does not.
        if (!c || !c->isOnSeat || c->isLeaving || c->currentCustomerPatience > 0.5f * c->customerPatience) continue;
        if (found) return nullptr;
        found = c;
    }
    return found;
}

void KitchenDrag::logMissingMover(SceneObject& item, std::string_view templ) {
    item.scene().log().errorf("Template \"{}\" of a dispenser's item has no mover", templ);
}

WaitUntil KitchenDrag::carry(SceneObject& carried, std::function<bool()> carrying, std::function<void()> eachFrame) {
    // The object is held by reference and must exist for as long as carrying() returns true, which
    // is why that is asked first. The item is moved before the release test, so it already sits at
    // the release point when the caller judges the drop.
    return waitUntil([&carried, carrying = std::move(carrying), eachFrame = std::move(eachFrame)] {
        if (!carrying()) return true;
        followPointer(carried);
        if (eachFrame) eachFrame();
        return pointerReleased(Input::of(carried.scene()));
    });
}

void KitchenDrag::handOut(Component& dispenser, bool& canCreate, float delayTime, const AudioClipPtr& pick) {
    playSfx(dispenser.object(), pick);
    canCreate = false;
    IngredientsController::itemIsInHand = true;
    dispenser.startRoutine(reenable(canCreate, delayTime));
}

CustomerController* KitchenDrag::lastCloseCustomer(Scene& scene, bool CustomerController::*close) {
    CustomerController* chosen = nullptr;
    for (SceneObject* o : scene.findAllWithTag("customer"))
        if (auto* c = o->getComponent<CustomerController>(); c && c->*close) chosen = c;
    return chosen;
}

float KitchenDrag::distanceTo(const SceneObject* obj, const SceneObject& item) {
    // Infinity makes a missing target fail each "within reach" test, so callers need no null check
    // of their own.
    return obj ? Vec3::distance(obj->transform().position(), item.transform().position())
               : std::numeric_limits<float>::infinity();
}

void KitchenDrag::tintTarget(SceneObject* to, const SceneObject& item, float reach) {
    // With an empty hand the last tint stays as it is; dropInto puts the idle colour back for a
    // machine.
    if (!IngredientsController::itemIsInHand || !to) return;
    setColor(to, distanceTo(to, item) < reach ? kInReach : kIdle);
}

void KitchenDrag::setColor(SceneObject* obj, Color c) {
    if (!obj) return;
    if (auto* r = obj->getComponent<MeshRenderer>()) r->material.color = c;
}

void KitchenDrag::playSfx(SceneObject& obj, const AudioClipPtr& clip) {
    if (auto* source = obj.getComponent<AudioSource>()) source->playIfSilent(clip);
}

} // namespace ct
