#pragma once
#include <string>

namespace ct {
class Scene;
// Shows a notice about the settings store (a damaged file kept aside, progress that cannot be
// saved) as a banner across the top of the screen for a few seconds, over every scene; it
// replaces a notice still showing.
void showStoreNotice(Scene& scene, const std::string& text);
} // namespace ct
