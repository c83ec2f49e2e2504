#pragma once
// The game's build list and object templates.
namespace ct {
class Scene;

// Fills the scene's build list (index order is the build order) and registers every template.
void registerGameScenes(Scene& scene);
// Resets the class-wide fields of every game class, as a fresh launch has them.
void resetGameStatics();

} // namespace ct
