// The kitchen in a window against a bare SDL + OpenGL loop that clears and draws one quad, both
// at 1280 x 720 on the machine's GL (llvmpipe under Xvfb here) in the same run, so the figures
// read as ratios: frames per second uncapped, and the share of a core at the 50 fps cap. Each
// benchmark opens its own window and skips when no display is reachable.
#include "kitchen/CustomerController.h"
#include "platform/backend/headless/HeadlessDriver.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/core/Scene.h"
#include "platform/scene/SceneList.h"
#include "scenes/GameScenes.h"
#include "bench/BareLoop.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include <sys/resource.h>

namespace ct {
namespace {

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Sleeps to the next 50 fps beat, as a game loop at that cap does.
class Pace50 {
public:
    void wait() {
        const double period = 1.0 / 50.0;
        m_due += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period));
        auto now = Clock::now();
        if (now < m_due) SDL_Delay(static_cast<Uint32>(std::chrono::duration<double, std::milli>(m_due - now).count()));
        else m_due = now;
    }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point m_due = Clock::now();
};

// The stand-alone kitchen, loaded as the app loads it, with customers walking in.
class KitchenWindow {
public:
    bool open(std::string& why) {
        resetGameStatics();
        m_scene.random().seed(1);
        registerGameScenes(m_scene);
        SceneList::of(m_scene).loadNow("Game-tavo");
        m_driver.frame();
        WindowConfig cfg;
        cfg.width = 1280;
        cfg.height = 720;
        cfg.fullscreen = false;
        cfg.remember = false;
        auto opened = m_backend.open(m_scene, cfg);
        if (!opened) why = opened.error().message;
        // Far enough in that customers are coming and going.
        for (int i = 0; i < 150; ++i) frame(0.02f);
        if (const char* shot = std::getenv("COUNTERTOP_BENCH_SHOT"); shot && opened) {
            // The warmed-up kitchen saved as the screenshot option saves it, to compare two builds.
            (void)m_backend.saveScreenshot(shot);
        }
        return opened.ok();
    }
    void frame(float dt) {
        m_backend.pollEvents();
        m_scene.step(dt);
        m_backend.render();
        m_backend.present();
    }
    SdlBackend& backend() { return m_backend; }
    ~KitchenWindow() {
        m_backend.close();
        resetGameStatics();
    }

private:
    Scene m_scene;
    HeadlessDriver m_driver{m_scene};
    SdlBackend m_backend;
};

template <class Loop>
bool openOrSkip(benchmark::State& state, Loop& loop) {
    if (!SdlBackend::displayAvailable()) {
        state.SkipWithError("no display");
        return false;
    }
    std::string why;
    if (!loop.open(why)) {
        state.SkipWithError(why.c_str());
        return false;
    }
    return true;
}

void BM_BareSdlGlLoop(benchmark::State& state) {
    BareLoop bare;
    if (!openOrSkip(state, bare)) return;
    for (auto _ : state) bare.frame();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareSdlGlLoop)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_KitchenFrameInWindow(benchmark::State& state) {
    KitchenWindow k;
    if (!openOrSkip(state, k)) return;
    for (auto _ : state) k.frame(0.02f);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draws"] = k.backend().stats().drawCalls;
}
BENCHMARK(BM_KitchenFrameInWindow)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// Four seconds at the 50 fps cap: the share of one core the whole process uses.
template <class Loop, class Step>
void at50(benchmark::State& state, Loop& loop, Step step) {
    double cores = 0;
    for (auto _ : state) {
        Pace50 pace;
        auto t0 = std::chrono::steady_clock::now();
        double c0 = cpuSeconds();
        while (std::chrono::steady_clock::now() - t0 < std::chrono::seconds(4)) {
            step(loop);
            pace.wait();
        }
        cores = (cpuSeconds() - c0) / std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["cpu_cores"] = cores;
}

void BM_BareSdlGlLoopAt50Fps(benchmark::State& state) {
    BareLoop bare;
    if (!openOrSkip(state, bare)) return;
    at50(state, bare, [](BareLoop& b) { b.frame(); });
}
BENCHMARK(BM_BareSdlGlLoopAt50Fps)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_KitchenInWindowAt50Fps(benchmark::State& state) {
    KitchenWindow k;
    if (!openOrSkip(state, k)) return;
    at50(state, k, [](KitchenWindow& w) { w.frame(0.02f); });
}
BENCHMARK(BM_KitchenInWindowAt50Fps)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The kitchen paused with its key (the pause panel up, the game's time stopped) at the 50 fps cap:
// the same picture every frame, so nothing is drawn.
void BM_KitchenPausedInWindowAt50Fps(benchmark::State& state) {
    KitchenWindow k;
    if (!openOrSkip(state, k)) return;
    for (bool down : {true, false}) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = SDL_SCANCODE_P;
        e.key.keysym.sym = SDLK_p;
        SDL_PushEvent(&e);
        k.frame(0.02f);
    }
    for (int i = 0; i < 100; ++i) k.frame(0.02f); // the panel's fade in
    at50(state, k, [](KitchenWindow& w) { w.frame(0.02f); });
}
BENCHMARK(BM_KitchenPausedInWindowAt50Fps)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace ct
