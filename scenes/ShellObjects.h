#pragma once
namespace ct {
class Scene;
// The shell's app-wide singletons of the first scene: "Manager_Music", "Manager_sound" and the
// popup on "PopupCanvas" (its panel hidden). Built again on every load of that scene; the copies
// remove themselves and the first ones play on.
void buildShellObjects(Scene& scene);
} // namespace ct
