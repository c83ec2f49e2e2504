/*
 * Asks SDL for the per-user folder, copying the returned path before freeing SDL's string.
 */
#include "platform/store/DataDir.h"

#include <SDL.h>

namespace ct {

std::filesystem::path defaultDataDir() {
    char* p = SDL_GetPrefPath("", "Countertop");
    if (!p) return std::filesystem::current_path();
    std::filesystem::path out(p);
    SDL_free(p);
    return out;
}

} // namespace ct
