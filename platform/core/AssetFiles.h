#pragma once
// Files shipped in the game's asset folder: the build's copy first, then the source tree's.
#include <filesystem>
#include <string_view>

namespace ct {

// The first existing `relative` under the asset folders; empty when none has it.
std::filesystem::path findAssetFile(std::string_view relative);

} // namespace ct
