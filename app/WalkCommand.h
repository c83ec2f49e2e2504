#pragma once
#include "platform/core/Result.h"

namespace ct {
class Backend;
class SceneObject;
// Walks the object tagged "Player" to `target` along the navigation mesh by steering the movement
// input (world x and z, as the waiter's controller reads it), at most 60 s of unscaled time.
Result<> walkPlayerTo(Backend& host, SceneObject& target);
} // namespace ct
