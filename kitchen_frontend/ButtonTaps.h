#pragma once
// The tap recognition and bounce animation shared by the kitchen family's screens. Their buttons
// are 3D objects with colliders, picked through the main camera; none is a UI widget.
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"

#include <optional>

namespace ct {
class Input;
class Scene;
class SceneObject;
} // namespace ct

namespace ct::taps {

// The point of a tap that ends in this frame: the first touch in its ended phase, else mouse
// button 0 released in this frame. A touch also drives the mouse state, so one physical tap is
// one point, never two.
std::optional<Vec2> releasedAt(const Input& input);
// The point of a press that starts in this frame (the back button reacts on press): the first
// touch in its began phase, else mouse button 0 pressed in this frame.
std::optional<Vec2> pressedAt(const Input& input);
// The object of the first 3D collider under a screen point, if any.
SceneObject* pick(Scene& scene, Vec2 screenPoint);
// The object a tap ending in this frame lands on (releasedAt, then pick), if any.
SceneObject* tapped(Scene& scene);

// Grows the button's x/y scale to 1.1 times and back with a smooth step, each phase lasting
// 1 / speed seconds of scaled time (about 0.11 s at 9); z is never touched. When `canTap` is
// given (the owner's gate), it is false while the bounce runs and true again once the shrink has
// run to its end; the caller starts this on the owner, so the pointer dies with it.
Routine animateButton(Weak<SceneObject> button, float speed, bool* canTap);

} // namespace ct::taps
