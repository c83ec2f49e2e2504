#pragma once
#include <string>

namespace ct {
class Scene;
// Shows a notice about the settings store (a corrupt file kept aside) as a banner across the top
// of the screen for a few seconds, over every scene.
void showStoreNotice(Scene& scene, const std::string& text);
} // namespace ct
