// Per-frame cost of the runtime itself, each figure beside a plain virtual call of the same run.
#include "platform/core/Scene.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

// Counts heap allocations so the routine benchmark can show that resuming allocates nothing.
// (The replaced operators pair malloc with free; the compiler cannot see that through inlining.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static std::atomic<long> g_allocations{0};
void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace ct {
namespace {

struct Base {
    virtual ~Base() = default;
    virtual void tick() = 0;
};
// Two implementations chosen at run time, so the call cannot be devirtualised; each does what an
// idle component's step does.
struct Impl final : Base {
    void tick() override { benchmark::DoNotOptimize(this); }
};
struct Impl2 final : Base {
    void tick() override { benchmark::DoNotOptimize(this); }
};

// One virtual call per element over 10,000 heap objects reached through base pointers.
void BM_CoreVirtualCallReference(benchmark::State& state) {
    std::vector<std::unique_ptr<Base>> objs;
    for (int i = 0; i < 10000; ++i) {
        if (i % 2) objs.push_back(std::make_unique<Impl>());
        else objs.push_back(std::make_unique<Impl2>());
    }
    for (auto _ : state)
        for (auto& o : objs) o->tick();
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_CoreVirtualCallReference);

class Idle final : public Component {
protected:
    void onUpdate() override { benchmark::DoNotOptimize(this); }
};

// A frame of 10,000 components whose per-frame step does nothing.
void BM_IdleDispatch10k(benchmark::State& state) {
    Scene scene;
    for (int i = 0; i < 10000; ++i) scene.createObject("Idle").addComponent<Idle>();
    scene.step(0.02f);
    for (auto _ : state) scene.step(0.02f);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_IdleDispatch10k);

class Waiter final : public Component {
public:
    Routine loop() {
        for (;;) co_await nextFrame();
    }
};

// A frame that resumes 10,000 routines once each; reports heap allocations per resume.
void BM_RoutineResume10k(benchmark::State& state) {
    Scene scene;
    for (int i = 0; i < 10000; ++i) {
        auto& w = scene.createObject("W").addComponent<Waiter>();
        w.startRoutine(w.loop());
    }
    scene.step(0.02f);
    long before = g_allocations.load();
    for (auto _ : state) scene.step(0.02f);
    long allocs = g_allocations.load() - before;
    state.SetItemsProcessed(state.iterations() * 10000);
    state.counters["allocs_per_resume"] =
        static_cast<double>(allocs) / (static_cast<double>(state.iterations()) * 10000.0);
}
BENCHMARK(BM_RoutineResume10k);

class Sleeper final : public Component {
public:
    Routine loop() {
        for (;;) co_await waitSeconds(0.5);
    }
};

// The same, with routines waiting on scaled time (checked every frame, resumed every 25th).
void BM_RoutineTimedWait10k(benchmark::State& state) {
    Scene scene;
    for (int i = 0; i < 10000; ++i) {
        auto& w = scene.createObject("S").addComponent<Sleeper>();
        w.startRoutine(w.loop());
    }
    scene.step(0.02f);
    for (auto _ : state) scene.step(0.02f);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_RoutineTimedWait10k);

} // namespace
} // namespace ct
