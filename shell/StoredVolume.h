#pragma once
#include <string_view>

namespace ct {

class Scene;

// A volume the menu's sliders stored ("musicvolume", "soundvolume"), clamped to 0..1; absent or
// unreadable (not a finite number) reads as full volume, the first-run value.
float storedVolume(Scene& scene, std::string_view key);

} // namespace ct
