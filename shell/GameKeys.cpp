#include "shell/GameKeys.h"

#include <fmt/format.h>

#include <cmath>
#include <iterator>
#include <limits>

namespace ct {

namespace {

constexpr int kMax = std::numeric_limits<int>::max();

// Every int key the kitchen and the shell read. A goal or a time of 0 is what an absent key reads
// as; it is not a playable value, so the range starts at 1 and the reader decides what 0 means.
constexpr GameKeys::IntRule kIntRules[] = {
    {"careerLevelID", false, 0, kMax, 0},
    {"careerPrize", false, 0, kMax, 0},
    {"careerGoalBallance", false, 1, kMax, 0},
    {"careerAvailableTime", false, 1, kMax, 0},
    {"availableProducts", false, 0, kMax, 0},
    {"careerProduct_", true, 0, kMax, 0},
    {"canUseCandy", false, 0, 1, 0},
    {"userLevelAdvance", false, 0, kMax, 0},
    {"PlayerMoney", false, 0, kMax, 0},
    {"shopItem-", true, 0, 1, 0},
    {"selected", false, 0, 15, 0},
    {"t_mode", false, 0, 6, 0},
    {"tapToPlace", false, 0, 1, 1}, // 1: a tap on a dispenser sends the item where a drop would
};

// Every float key the game reads through this layer; the reader gives the absent value.
constexpr GameKeys::FloatRule kFloatRules[] = {
    {"Level-", true, 0.0f, std::numeric_limits<float>::max()},
};

constexpr std::string_view kFreeplay = "FREEPLAY";
constexpr std::string_view kCareer = "CAREER";

bool isNumber(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string describe(const SettingsStore& store, std::string_view key) {
    for (const auto& [name, type] : store.keys()) {
        if (name != key) continue;
        switch (type) {
        case SettingsStore::Type::Int: return fmt::format("the int {}", store.getInt(key));
        case SettingsStore::Type::Float: return fmt::format("the float {}", store.getFloat(key));
        case SettingsStore::Type::String: return fmt::format("the string \"{}\"", store.getString(key));
        }
    }
    return "nothing";
}

// The store has no type query: a getter of another type than the key's returns its own default,
// so two different defaults come back only from a key of another type (or an absent one).
bool holdsInt(const SettingsStore& store, std::string_view key) {
    return store.hasKey(key) && store.getInt(key, 0) == store.getInt(key, 1);
}

bool holdsFloat(const SettingsStore& store, std::string_view key) {
    if (!store.hasKey(key)) return false;
    const float a = store.getFloat(key, 0.0f), b = store.getFloat(key, 1.0f);
    return a == b || (std::isnan(a) && std::isnan(b));
}

template <class Rule>
const Rule* findRule(const Rule* first, const Rule* last, std::string_view key) {
    for (const Rule* r = first; r != last; ++r) {
        if (!r->prefix && key == r->key) return r;
        if (r->prefix && key.size() > r->key.size() && key.starts_with(r->key) &&
            isNumber(key.substr(r->key.size())))
            return r;
    }
    return nullptr;
}

bool holdsString(const SettingsStore& store, std::string_view key) {
    return store.hasKey(key) && store.getString(key, "0") == store.getString(key, "1");
}

} // namespace

const GameKeys::IntRule* GameKeys::ruleFor(std::string_view key) {
    return findRule(std::begin(kIntRules), std::end(kIntRules), key);
}

const GameKeys::FloatRule* GameKeys::floatRuleFor(std::string_view key) {
    return findRule(std::begin(kFloatRules), std::end(kFloatRules), key);
}

void GameKeys::reject(std::string_view key, const std::string& what, const std::string& instead) {
    if (!m_rejected.emplace(key).second) return;
    m_scene.log().errorf("Settings key \"{}\" holds {}, which the game does not accept: it reads as {} instead", key,
                         what, instead);
}

int GameKeys::getInt(std::string_view key) {
    SettingsStore& store = SettingsStore::of(m_scene);
    const IntRule* rule = ruleFor(key);
    if (!rule) return store.getInt(key);
    if (!store.hasKey(key)) return rule->absent;
    if (!holdsInt(store, key)) {
        reject(key, describe(store, key), std::to_string(rule->absent));
        return rule->absent;
    }
    int v = store.getInt(key);
    if (v < rule->min || v > rule->max) {
        reject(key, describe(store, key), std::to_string(rule->absent));
        return rule->absent;
    }
    return v;
}

float GameKeys::getFloat(std::string_view key, float absent) {
    SettingsStore& store = SettingsStore::of(m_scene);
    if (!store.hasKey(key)) return absent;
    const FloatRule* rule = floatRuleFor(key);
    if (!rule) return store.getFloat(key, absent);
    if (!holdsFloat(store, key)) {
        reject(key, describe(store, key), fmt::format("{}", absent));
        return absent;
    }
    const float v = store.getFloat(key);
    // Written so that a NaN fails it too.
    if (!(v >= rule->min && v <= rule->max)) {
        reject(key, describe(store, key), fmt::format("{}", absent));
        return absent;
    }
    return v;
}

std::string GameKeys::gameMode() {
    SettingsStore& store = SettingsStore::of(m_scene);
    if (!store.hasKey("gameMode")) return std::string(kFreeplay);
    if (holdsString(store, "gameMode")) {
        std::string mode = store.getString("gameMode");
        if (mode == kFreeplay || mode == kCareer) return mode;
    }
    reject("gameMode", describe(store, "gameMode"), std::string(kFreeplay));
    return std::string(kFreeplay);
}

} // namespace ct
