// Peak memory of the game in a window against the bare SDL+GL program, both run as processes of
// their own in the same benchmark, alternating, so a loaded machine weighs on both alike. Each
// prints its `stats:` line at exit; the counters are the medians of their peak_rss_mb and the
// ratio of those. Skips without a display (run under xvfb-run or a desktop).
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace ct {
namespace {

// The peak_rss_mb of the stats line the command prints, or nothing when it printed none.
std::optional<double> peakRssOf(const std::string& command) {
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return std::nullopt;
    std::string out;
    char buf[4096];
    while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    pclose(p);
    const std::string key = "peak_rss_mb=";
    const size_t at = out.rfind(key);
    if (at == std::string::npos) return std::nullopt;
    return std::strtod(out.c_str() + at + key.size(), nullptr);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Arg: the scene the game loads after its first one.
void BM_PeakMemoryInWindowAgainstBare(benchmark::State& state, const char* scene) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display");
        return;
    }
    TempDir data("countertop-bench-memory");
    const std::string game = std::string(COUNTERTOP_GAME_BIN) + " --data-dir " + data.path().string() +
                             " --no-ads --seconds 4 --stats" + (scene[0] ? std::string(" --scene ") + scene : "");
    const std::string bare = std::string(COUNTERTOP_BARE_BIN) + " --seconds 4";
    std::vector<double> games, bares;
    for (auto _ : state) {
        for (int round = 0; round < 3; ++round) {
            std::optional<double> g = peakRssOf(game), b = peakRssOf(bare);
            if (!g || !b) {
                state.SkipWithError("a run printed no stats line");
                return;
            }
            games.push_back(*g);
            bares.push_back(*b);
        }
    }
    state.counters["game_MB"] = median(games);
    state.counters["bare_MB"] = median(bares);
    state.counters["game_per_bare"] = median(games) / median(bares);
}
BENCHMARK_CAPTURE(BM_PeakMemoryInWindowAgainstBare, kitchen, "Game-tavo")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_PeakMemoryInWindowAgainstBare, menus, "")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
} // namespace ct
