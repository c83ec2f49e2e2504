#pragma once
#include "platform/core/Result.h"

#include <string>

namespace ct {
class Scene;

// Puts the built-in player into the active scene's level; an error when the scene has no level
// to play.
Result<> startAutoplay(Scene& scene);
// True once the autoplayed level has ended (won or lost).
bool autoplayFinished(Scene& scene);
// One line on the level the run played, from the level's own counters: orders served, money,
// customers lost and game time; says so when the scene has no level.
std::string levelSummary(Scene& scene);
} // namespace ct
