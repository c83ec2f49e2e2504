#pragma once
#include <string>

namespace ct {
class FrameHost;
class SceneObject;
// Walks the object tagged "Player" to `target` along the navigation mesh by steering the movement
// input (world x and z, as the waiter's controller reads it), at most 60 s of unscaled time.
bool walkPlayerTo(FrameHost& host, SceneObject& target, std::string& error);
} // namespace ct
