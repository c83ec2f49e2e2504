#include "shell/StoredVolume.h"

#include "platform/store/SettingsStore.h"

#include <algorithm>
#include <cmath>

namespace ct {

float storedVolume(Scene& scene, std::string_view key) {
    float v = SettingsStore::of(scene).getFloat(key, 1.0f);
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
}

} // namespace ct
