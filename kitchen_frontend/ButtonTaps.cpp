/*
 * Reduces a frame's touch or mouse input to one screen point, finds the object under it, and
 * animates a button's bounce. No point or no hit comes back as an empty result, so callers can
 * poll every frame.
 */
#include "kitchen_frontend/ButtonTaps.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"

namespace ct::taps {

std::optional<Vec2> releasedAt(const Input& input) {
    // Only the first touch counts; if it is not ending, the mouse is still checked.
    if (input.touchCount() > 0 && input.getTouch(0).phase == TouchPhase::Ended) return input.getTouch(0).position;
    if (input.getMouseButtonUp(0)) return input.mousePosition;
    return std::nullopt;
}

std::optional<Vec2> pressedAt(const Input& input) {
    if (input.touchCount() > 0 && input.getTouch(0).phase == TouchPhase::Began) return input.getTouch(0).position;
    if (input.getMouseButtonDown(0)) return input.mousePosition;
    return std::nullopt;
}

SceneObject* pick(Scene& scene, Vec2 screenPoint) {
    auto hit = physics::pickFromMainCamera(scene, screenPoint);
    return hit ? hit->object : nullptr;
}

SceneObject* tapped(Scene& scene) {
    auto at = releasedAt(Input::of(scene));
    return at ? pick(scene, *at) : nullptr;
}

Routine animateButton(Weak<SceneObject> button, float speed, bool* canTap) {
    SceneObject* b = button.get();
    if (!b) co_return;
    if (canTap) *canTap = false;
    const Vec3 start = b->transform().localScale;
    const Vec3 target{start.x * 1.1f, start.y * 1.1f, start.z * 1.1f};
    Scene& scene = b->scene();
    float t = 0;
    // At speed 9 and 60 frames per second t grows by 0.15, so this phase takes seven steps and
    // ends at 1.05.
    while (t <= 1) {
        t += scene.time().deltaTime * speed;
        // Looked up again after each wait, since the button may be destroyed while the routine is
        // suspended.
        b = button.get();
        if (!b) co_return;
        Vec3& s = b->transform().localScale;
        s = {smoothStep(start.x, target.x, t), smoothStep(start.y, target.y, t), s.z};
        co_await nextFrame();
    }
    // Declared outside the branch so that the last line can tell a finished shrink from one that
    // did not run.
    float r = 0;
    b = button.get();
    if (b && b->transform().localScale.x >= target.x) {
        while (r <= 1) {
            r += scene.time().deltaTime * speed;
            b = button.get();
            if (!b) co_return;
            Vec3& s = b->transform().localScale;
            s = {smoothStep(target.x, start.x, r), smoothStep(target.y, start.y, r), s.z};
            co_await nextFrame();
        }
    }
    if (canTap && r >= 1) *canTap = true;
}

} // namespace ct::taps
