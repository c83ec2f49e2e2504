// Start-up as a player meets it: whole processes, each timed from the kernel's start of it to a
// frame on screen, beside the bare SDL + GL process (bench/bare) started in the same iteration,
// one after the other, so a loaded machine weighs on both alike. The figures come from the
// `stats:` line both print; the counters are medians over the iterations, in milliseconds, and
// `ratio` is the game's median over the bare process's.
//   splash_window   `countertop --frames 1`: the first frame in a window (the splash)
//   kitchen_window  `countertop --scene Game-tavo --frames 2 --fps 0`: the first kitchen frame,
//                   the second one shown. It ends `2 / fps` seconds after the first frame began,
//                   and the first frame's work is 2 * mean_ms - worst_ms (the kitchen frame is
//                   the worst), so it is shown first_frame_ms - (2 * mean_ms - worst_ms) + 2000 / fps
//                   after the start.
//   headless        `countertop --headless --scene Game-tavo --frames 1`: the first frame headless
//                   (on its own: the bare process needs a window)
// The window figures skip without a display. The start time the kernel keeps counts in clock
// ticks (10 ms here), so every figure carries up to a tick of rounding, alike for both.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Stats = std::map<std::string, double>;

// The run's `stats:` line as numbers by name; nothing when the process printed none.
std::optional<Stats> runForStats(const std::string& command) {
    std::FILE* p = popen((command + " 2>/dev/null").c_str(), "r");
    if (!p) return std::nullopt;
    std::string out;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    pclose(p);
    size_t at = out.rfind("stats: ");
    if (at == std::string::npos) return std::nullopt;
    Stats s;
    std::istringstream line(out.substr(at + 7, out.find('\n', at) - at - 7));
    for (std::string field; line >> field;)
        if (size_t eq = field.find('='); eq != std::string::npos) s[field.substr(0, eq)] = std::atof(field.c_str() + eq + 1);
    return s;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

std::string dataDir() {
    std::filesystem::path d = std::filesystem::temp_directory_path() / "countertop-bench-startup";
    std::filesystem::create_directories(d);
    return d.string();
}

enum class Start { SplashWindow, KitchenWindow, Headless };

void BM_StartupAgainstBareProcess(benchmark::State& state) {
    const auto start = static_cast<Start>(state.range(0));
    if (start != Start::Headless && !std::getenv("DISPLAY")) {
        state.SkipWithError("no display (set DISPLAY or run under Xvfb)");
        return;
    }
    std::string game = std::string(COUNTERTOP_BIN) + " --stats --data-dir " + dataDir();
    switch (start) {
    case Start::SplashWindow: game += " --frames 1"; break;
    case Start::KitchenWindow: game += " --scene Game-tavo --frames 2 --fps 0"; break;
    case Start::Headless: game = "env -u DISPLAY " + game + " --headless --scene Game-tavo --frames 1"; break;
    }
    // Headless has no bare counterpart: the bare process needs a window.
    const bool withBare = start != Start::Headless;
    std::vector<double> games, bares;
    for (auto _ : state) {
        std::optional<Stats> bare = withBare ? runForStats(COUNTERTOP_BARE_BIN) : Stats{};
        std::optional<Stats> g = runForStats(game);
        if (!bare || !g) {
            state.SkipWithError("a process printed no stats line");
            return;
        }
        double shown = (*g)["first_frame_ms"];
        if (start == Start::KitchenWindow && (*g)["fps"] > 0)
            shown += -(2 * (*g)["mean_ms"] - (*g)["worst_ms"]) + 2000 / (*g)["fps"];
        games.push_back(shown);
        if (withBare) bares.push_back((*bare)["first_frame_ms"]);
        state.SetIterationTime(shown / 1000);
    }
    double gm = median(games), bm = median(bares);
    state.counters["game_ms"] = gm;
    if (withBare) {
        state.counters["bare_ms"] = bm;
        state.counters["ratio"] = bm > 0 ? gm / bm : 0;
    }
    state.SetLabel(start == Start::SplashWindow ? "splash_window" : start == Start::KitchenWindow ? "kitchen_window" : "headless");
}
BENCHMARK(BM_StartupAgainstBareProcess)
    ->DenseRange(0, 2)
    ->Iterations(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
