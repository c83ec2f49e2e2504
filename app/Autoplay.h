#pragma once
#include <string>

namespace ct {
class Scene;

// Puts the built-in player into the active scene's level; false and `error` when the scene has
// no level to play.
bool startAutoplay(Scene& scene, std::string& error);
// True once the autoplayed level has ended (won or lost).
bool autoplayFinished(Scene& scene);
} // namespace ct
