#pragma once
#include "platform/core/Result.h"

namespace ct {
class Scene;

// Puts the built-in player into the active scene's level; an error when the scene has no level
// to play.
Result<> startAutoplay(Scene& scene);
// True once the autoplayed level has ended (won or lost).
bool autoplayFinished(Scene& scene);
} // namespace ct
