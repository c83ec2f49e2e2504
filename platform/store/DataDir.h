#pragma once
#include <filesystem>

namespace ct {
// Where the settings store lives when no --data-dir is given: the platform's per-user app folder
// (~/.local/share/Countertop on Linux); the current folder if the platform has none.
std::filesystem::path defaultDataDir();
} // namespace ct
