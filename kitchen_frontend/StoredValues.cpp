/*
 * Reads typed values from the settings store and replaces unusable ones with a fallback. The
 * readers share one path: a missing key returns quietly, then the type is probed, then the range
 * is checked, with a log line when a value is turned down.
 */
#include "kitchen_frontend/StoredValues.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/store/SettingsStore.h"

#include <cmath>
#include <limits>

namespace ct::stored {

namespace {

// The store answers a getter of the wrong type with the getter's default; two different
// defaults tell such a key from one that holds the value.
bool holdsInt(const SettingsStore& s, std::string_view key) { return s.getInt(key, 0) == s.getInt(key, 1); }
// A stored NaN comes back from both calls but never equals itself; without the second test it
// would pass for a wrong type. `seconds` turns it down later, in its range check.
bool holdsFloat(const SettingsStore& s, std::string_view key) {
    float a = s.getFloat(key, 0.0f), b = s.getFloat(key, 1.0f);
    return a == b || (std::isnan(a) && std::isnan(b));
}

} // namespace

int count(Scene& scene, std::string_view key) {
    SettingsStore& s = SettingsStore::of(scene);
    // This must come before the type probe: a missing key would answer with the two different
    // defaults and be logged as a wrong type.
    if (!s.hasKey(key)) return 0;
    if (!holdsInt(s, key)) {
        scene.log().infof("Stored \"{}\" is not a whole number; read as 0", key);
        return 0;
    }
    int v = s.getInt(key);
    if (v < 0) {
        scene.log().infof("Stored \"{}\" holds {}; read as 0", key, v);
        return 0;
    }
    return v;
}

bool flag(Scene& scene, std::string_view key) {
    SettingsStore& s = SettingsStore::of(scene);
    if (!s.hasKey(key)) return false;
    if (!holdsInt(s, key)) {
        scene.log().infof("Stored \"{}\" is not a whole number; read as 0", key);
        return false;
    }
    int v = s.getInt(key);
    // Only 0 and 1 pass without a log line; a stored 2 is logged and gives false.
    if (v != 0 && v != 1) scene.log().infof("Stored \"{}\" holds {}; read as 0", key, v);
    return v == 1;
}

std::optional<float> seconds(Scene& scene, std::string_view key) {
    SettingsStore& s = SettingsStore::of(scene);
    if (!s.hasKey(key)) return std::nullopt;
    if (!holdsFloat(s, key)) {
        scene.log().infof("Stored \"{}\" is not a number of seconds; read as absent", key);
        return std::nullopt;
    }
    float v = s.getFloat(key);
    if (!std::isfinite(v) || v < 0) {
        scene.log().infof("Stored \"{}\" holds {}; read as absent", key, v);
        return std::nullopt;
    }
    return v;
}

int addSaturating(int a, int b) {
    // Added in 64 bits, where two ints cannot overflow, and then cut to range: 2147483647 + 1
    // gives 2147483647.
    long long sum = static_cast<long long>(a) + b;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

} // namespace ct::stored
