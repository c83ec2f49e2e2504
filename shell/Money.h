#pragma once
// The game's money arithmetic: every sum of money (level earnings, prizes, payments, trash losses,
// candy purchases, coin packs) stops at the int limits instead of wrapping around.
#include <cmath>
#include <cstdint>
#include <limits>

namespace ct {

constexpr int saturatingAdd(int a, int b) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

constexpr int saturatingMul(int a, int b) {
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    if (product > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (product < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(product);
}

// A float-to-int conversion the compiler does not check, clamped first: the int limits stand for
// anything beyond them (infinities included) and a NaN reads as 0. Truncates toward zero.
inline int clampToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

} // namespace ct
