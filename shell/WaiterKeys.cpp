#include "shell/WaiterKeys.h"

#include "platform/core/Scene.h"
#include "platform/store/SettingsStore.h"
#include "shell/StoredVolume.h"

#include <cmath>
#include <fmt/format.h>

namespace ct {

namespace {

// What the key holds, as a log line shows it; nullopt-like empty when absent.
std::string describe(const SettingsStore& store, std::string_view key) {
    for (const auto& [name, type] : store.keys()) {
        if (name != key) continue;
        switch (type) {
        case SettingsStore::Type::Int: return std::to_string(store.getInt(key));
        case SettingsStore::Type::Float: return fmt::format("{}", store.getFloat(key));
        case SettingsStore::Type::String: return fmt::format("the text \"{}\"", store.getString(key));
        }
    }
    return {};
}

bool holdsInt(const SettingsStore& store, std::string_view key) {
    return store.getInt(key, 0) == store.getInt(key, 1); // the default shows through otherwise
}

} // namespace

std::string levelKey(int level) { return "level" + std::to_string(level); }

int storedSelected(Scene& scene) {
    const SettingsStore& store = SettingsStore::of(scene);
    if (!store.hasKey("selected")) return 0;
    int v = store.getInt("selected");
    if (holdsInt(store, "selected") && v >= 1 && v <= kWaiterLevels) return v;
    scene.log().errorf("Stored \"selected\" holds {}, not a level from 1 to {}: read as 0", describe(store, "selected"),
                       kWaiterLevels);
    return 0;
}

int storedLevelLock(Scene& scene, int level, bool report) {
    const SettingsStore& store = SettingsStore::of(scene);
    const std::string key = levelKey(level);
    if (!store.hasKey(key)) return 0;
    int v = store.getInt(key);
    if (holdsInt(store, key) && (v == 0 || v == 1)) return v;
    if (report)
        scene.log().errorf("Stored \"{}\" holds {}, not 0 (open) or 1 (locked): read as 0", key, describe(store, key));
    return 0;
}

float storedSliderVolume(Scene& scene, std::string_view key) {
    const SettingsStore& store = SettingsStore::of(scene);
    float v = storedVolume(scene, key);
    if (!store.hasKey(key)) return v;
    float raw = store.getFloat(key, NAN);
    if (raw != v)
        scene.log().errorf("Stored \"{}\" holds {}, not a volume from 0 to 1: the slider shows {}", key,
                           describe(store, key), v);
    return v;
}

} // namespace ct
