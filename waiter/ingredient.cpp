/*
 * Drags 2D props with the mouse or a finger and lets a tray react to them. Each frame a held
 * pointer either picks a prop or moves the one already picked, and letting go drops it. The start
 * positions pass through the scene's manager, written at start and read on the drop.
 */
#include "waiter/ingredient.h"

#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Render.h"

namespace ct {

void ingredient::onStarted() {
    if (a != 1 && a != 2) return;
    startpos = transform().localPosition;
    if (manager* m = scene().findObjectOfType<manager>()) (a == 1 ? m->x : m->y) = startpos;
}

bool ingredient::pointerHeld() const {
    const Input& in = Input::of(scene());
    return in.getMouseButton(0) || in.touchCount() > 0;
}

Vec2 ingredient::pointerWorld() const {
    const Input& in = Input::of(scene());
    // The first touch takes precedence over the mouse.
    Vec2 screen = in.touchCount() > 0 ? in.getTouch(0).position : in.mousePosition;
    Camera* c = cam.get();
    if (!c) return screen;
    // The props lie in the plane z = 0, in front of the camera.
    float depth = -c->transform().position().z;
    Vec3 w = c->screenToWorldPoint({screen.x, screen.y, depth});
    return {w.x, w.y};
}

void ingredient::onUpdate() {
    if (pointerHeld()) dragOrPick();
    else if (draggingItem) dropItem();
}

void ingredient::dragOrPick() {
    Vec2 p = pointerWorld();
    if (draggingItem) {
        if (SceneObject* o = draggedObject.get())
            o->transform().setPosition({p.x + touchOffset.x, p.y + touchOffset.y, 0});
        // While a prop is held no new pick is made, so passing over another prop does not switch
        // to it.
        return;
    }
    auto hits = physics2d::raycastAll(scene(), p, p, 0.5f);
    if (hits.empty()) return;
    SceneObject* hit = hits.front().object;
    draggedObject = hit;
    // Only the first hit is considered: an untagged object there blocks the pick. draggedObject is
    // already set by then, so draggingItem is what tells whether something is held.
    if (!hit->compareTag("move") && !hit->compareTag("move1")) return;
    draggingItem = true;
    Vec3 at = hit->transform().position();
    // Keeps the grabbed spot under the pointer: a prop at x 2 grabbed at 1.5 stays 0.5 ahead.
    touchOffset = {at.x - p.x, at.y - p.y};
    hit->transform().localScale = {1.2f, 1.2f, 1.2f};
}

void ingredient::dropItem() {
    draggingItem = false;
    if (SceneObject* o = draggedObject.get()) o->transform().localScale = {1, 1, 1};
    if (a != 1 && a != 2) return;
    if (manager* m = scene().findObjectOfType<manager>()) transform().localPosition = a == 1 ? m->x : m->y;
}

void trayscript::onTriggerEnter2D(Collider2D& other) {
    if (!object().compareTag("tray") || !other.object().compareTag("move")) return;
    if (SceneObject* o = objects.get()) o->setActive(true);
    // Only the drawing stops; the prop's object stays active.
    if (auto* r = other.object().getComponent<MeshRenderer>()) r->setEnabled(false);
}

} // namespace ct
