#pragma once
#include <cstdint>
#include <random>

namespace ct {

// The game's one source of randomness; seeded by --seed or by the test.
class Random {
public:
    explicit Random(uint64_t seed = 20261223) : m_engine(seed) {}
    void seed(uint64_t s) { m_engine.seed(s); }
    // Uniform integer in [a, b); returns a when b <= a.
    int range(int a, int b) {
        if (b <= a) return a;
        return std::uniform_int_distribution<int>(a, b - 1)(m_engine);
    }
    // Uniform float in [a, b].
    float range(float a, float b) { return a + (b - a) * value(); }
    // Uniform float in [0, 1].
    float value() { return static_cast<float>(m_engine() & 0xffffff) / static_cast<float>(0xffffff); }

private:
    std::mt19937_64 m_engine;
};

} // namespace ct
