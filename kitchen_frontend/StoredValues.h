#pragma once
// Reading the kitchen family's keys as the screens may trust them. A store edited by hand, or
// written by an older build, can hold a negative, huge, NaN or wrong-typed value under a key the
// screens draw from; each reader below returns a sane value instead and writes one log line
// naming the key, what it held and what is used.
#include <optional>
#include <string_view>

namespace ct {
class Scene;
}

namespace ct::stored {

// An int that cannot be negative ("userLevelAdvance", "PlayerMoney"): absent reads 0; a negative
// or non-int value reads 0 and is logged.
int count(Scene& scene, std::string_view key);
// True only for the int 1 ("shopItem-" + n); any other stored value, also of another type, is
// false, logged unless it is 0.
bool flag(Scene& scene, std::string_view key);
// A stored winning time in seconds ("Level-" + N): absent gives nullopt; a NaN, infinite,
// negative or non-float value gives nullopt too (as if the level had never been won) and is
// logged.
std::optional<float> seconds(Scene& scene, std::string_view key);

// a + b for a balance of coins, held at the int limits instead of wrapping.
int addSaturating(int a, int b);

} // namespace ct::stored
