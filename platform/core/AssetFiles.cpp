/*
 * Resolves an asset name against a fixed list of folders and returns the first regular file.
 */
#include "platform/core/AssetFiles.h"

#include <string>
#include <system_error>

namespace ct {

std::filesystem::path findAssetFile(std::string_view relative) {
    const char* dirs[] = {
#ifdef COUNTERTOP_ASSET_DIR
        COUNTERTOP_ASSET_DIR,
#endif
#ifdef COUNTERTOP_SOURCE_ASSET_DIR
        COUNTERTOP_SOURCE_ASSET_DIR,
#endif
        "assets",
    };
    for (const char* dir : dirs) {
        std::filesystem::path p = std::filesystem::path(dir) / std::string(relative);
        // With an error code, a missing or unreadable folder is skipped instead of throwing.
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    return {};
}

} // namespace ct
