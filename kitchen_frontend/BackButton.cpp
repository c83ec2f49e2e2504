/*
 * Polls for a press or the escape key and loads the scene named in backTo. A press goes through a
 * routine that plays the click and enlarges the button before its short wait.
 */
#include "kitchen_frontend/BackButton.h"

#include "kitchen_frontend/ButtonTaps.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneList.h"

namespace ct {

void BackButton::onUpdate() {
    Input& input = Input::of(scene());
    if (auto at = taps::pressedAt(input))
        if (SceneObject* hit = taps::pick(scene(), *at); hit && hit->name() == "BackButton") startRoutine(pressed(hit));
    if (input.getKeyDown(Key::Escape)) SceneList::of(scene()).load(backTo);
}

Routine BackButton::pressed(Weak<SceneObject> button) {
    if (auto* src = object().getComponent<AudioSource>()) src->playIfSilent(menuClickSfx);
    if (SceneObject* b = button.get()) {
        Vec3& s = b->transform().localScale;
        s.x += 0.25f;
        // Grows away from zero whatever the sign: -1 becomes -1.25, where adding 0.25 would shrink
        // it to -0.75.
        s.z += s.z >= 0 ? 0.25f : -0.25f;
    }
    co_await waitSeconds(0.15);
    SceneList::of(scene()).load(backTo);
}

} // namespace ct
