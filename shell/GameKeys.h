#pragma once
// The game's reading layer over the settings store: one table gives each key its type, the range
// of values the game's rules accept and the default an absent key reads as. A stored value of
// another type, or outside the range, is logged once per key (for the life of the scene's run)
// and read as the default; the stored value itself is left alone. Composed keys ("shopItem-" + n)
// follow the row of their prefix. Writes go to the settings store directly.
#include "platform/core/Scene.h"
#include "platform/store/SettingsStore.h"

#include <set>
#include <string>
#include <string_view>

namespace ct {

class GameKeys final : public Service {
public:
    explicit GameKeys(Scene& scene) : m_scene(scene) {}
    static GameKeys& of(Scene& scene) { return scene.service<GameKeys>(); }

    // An int key of the table; a key not in it is read as the store has it.
    int getInt(std::string_view key);
    // A float key of the table, or `absent` when the key is absent or holds what the table refuses
    // (another type, NaN, an infinity, a value out of range); a key not in it is read as the store
    // has it, `absent` when missing.
    float getFloat(std::string_view key, float absent);
    // "FREEPLAY" or "CAREER": absent, or anything else (an unknown word, an int), is free play.
    std::string gameMode();

    struct IntRule {
        std::string_view key;
        bool prefix; // the key is this prefix followed by a number
        int min, max, absent;
    };
    static const IntRule* ruleFor(std::string_view key);
    struct FloatRule {
        std::string_view key;
        bool prefix;
        float min, max;
    };
    static const FloatRule* floatRuleFor(std::string_view key);

private:
    // Logs the first bad read of `key` in this run.
    void reject(std::string_view key, const std::string& what, const std::string& instead);

    Scene& m_scene;
    std::set<std::string, std::less<>> m_rejected;
};

} // namespace ct
