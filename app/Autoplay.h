#pragma once
#include "platform/core/Result.h"

#include <string>

namespace ct {
class Scene;

// Makes the autoplay service. Call before the first scene is built: its feed must come before the
// UI's event system in each frame's trigger phase, so a tap the built-in player makes is seen in
// the same frame. Calling it later still works, with taps seen one frame late at worst.
void prepareAutoplay(Scene& scene);
// Puts the built-in player into the active scene's level, and into every level that becomes
// active from now on (a waiter level "Game_Demo" or the kitchen "Game-tavo"), whether the command
// line or a play script loads it. With `waitForLevel` false the active scene must be a level:
// an error names it otherwise.
Result<> startAutoplay(Scene& scene, bool waitForLevel = false);
// True once a played level has ended (won or lost) and its end has been seen; also when the
// player waited 120 s for a level and none came.
bool autoplayFinished(Scene& scene);
// One line on the level the run played, from the level's own counters: for a waiter level its
// outcome, the time left and the orders served; for the kitchen the orders served, money,
// customers lost and game time; says so when no level was played.
std::string levelSummary(Scene& scene);
} // namespace ct
