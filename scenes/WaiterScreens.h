#pragma once
// The waiter family's screens, one builder each: the splash's look and controller (inside the
// first scene, after the app-wide singletons), the main menu, the level selection, the loading
// screen and the two end screens (build indices 5 and 6).
namespace ct {
class Scene;
void buildSplash(Scene& scene);
void buildGameMenuScene(Scene& scene);
void buildGameSelectionScene(Scene& scene);
void buildGameLoadingScene(Scene& scene);
void buildGameCompleteScene(Scene& scene);
void buildGameFailedScene(Scene& scene);
} // namespace ct
