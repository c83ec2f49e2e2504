#pragma once
namespace ct {
class Scene;
// The first scene of the build list: it holds the app-wide singletons.
void buildBootScene(Scene& scene);
} // namespace ct
