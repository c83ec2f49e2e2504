/*
 * Pulses the object's x and y scale over and over. onUpdate takes animationFlag as a signal to
 * start one pulse and clears it at once; the routine raises it again only after a full pulse, so
 * two do not overlap.
 */
#include "kitchen/HeartBeatAnimationEffect.h"

#include "platform/core/Scene.h"

namespace ct {

namespace {
// a + (b - a) * smoothstep(u), exactly b once u reaches 1.
float ease(float a, float b, float u) {
    u = clamp01(u);
    return u >= 1 ? b : a + (b - a) * (3 * u * u - 2 * u * u * u);
}
} // namespace

void HeartBeatAnimationEffect::onStarted() {
    startScaleX = transform().localScale.x;
    startScaleY = transform().localScale.y;
    endScaleX = startScaleX * intensity;
    endScaleY = startScaleY * intensity;
    animationFlag = true;
}

void HeartBeatAnimationEffect::onUpdate() {
    if (!animationFlag) return;
    animationFlag = false;
    startRoutine(animatePulse(&object()));
}

Routine HeartBeatAnimationEffect::animatePulse(Weak<SceneObject> target) {
    co_await waitSeconds(0.1);
    auto setScale = [&target](float x, float y) {
        if (SceneObject* o = target.get()) {
            o->transform().localScale.x = x;
            o->transform().localScale.y = y;
        }
    };
    for (float t = 0; t <= 1;) {
        t += time().deltaTime * 5.5f * animSpeed;
        setScale(ease(startScaleX, endScaleX, t), ease(startScaleY, endScaleY, t));
        co_await nextFrame();
    }
    SceneObject* o = target.get();
    // Growth ends exactly on endScaleX, so a smaller value means that something else rescaled the
    // target. The routine then ends with animationFlag still false, and no further pulse starts.
    // The check after the shrink works the same way.
    if (!o || o->transform().localScale.x < endScaleX) co_return;
    for (float r = 0; r <= 1;) {
        r += time().deltaTime * 2 * animSpeed;
        setScale(ease(endScaleX, startScaleX, r), ease(endScaleY, startScaleY, r));
        co_await nextFrame();
    }
    o = target.get();
    if (!o || o->transform().localScale.x > startScaleX) co_return;
    co_await waitSeconds(0.1);
    animationFlag = true;
}

} // namespace ct
