#pragma once
namespace ct {
class Scene;
// The first scene of the build list: the app-wide singletons, then the splash, which fades to the
// main menu.
void buildBootScene(Scene& scene);
} // namespace ct
