// The waiter level at work: one dining-room frame with the waiter walking, and the speed at which
// the built-in player wins a whole level, each beside a plain virtual call of the same run.
#include "app/Autoplay.h"
#include "platform/backend/headless/HeadlessDriver.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneList.h"
#include "platform/store/SettingsStore.h"
#include "scenes/GameScenes.h"
#include "waiter/Game_MainManager.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cmath>
#include <memory>
#include <vector>

namespace ct {
namespace {

struct WaiterBase {
    virtual ~WaiterBase() = default;
    virtual void tick() = 0;
};
struct WaiterImplA final : WaiterBase {
    void tick() override { benchmark::DoNotOptimize(this); }
};
struct WaiterImplB final : WaiterBase {
    void tick() override { benchmark::DoNotOptimize(this); }
};

// One virtual call per element over 10,000 heap objects reached through base pointers: the unit
// the frame figure below can be read in.
void BM_WaiterVirtualCallReference(benchmark::State& state) {
    std::vector<std::unique_ptr<WaiterBase>> objs;
    for (int i = 0; i < 10000; ++i) {
        if (i % 2) objs.push_back(std::make_unique<WaiterImplA>());
        else objs.push_back(std::make_unique<WaiterImplB>());
    }
    for (auto _ : state)
        for (auto& o : objs) o->tick();
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_WaiterVirtualCallReference);

// Waiter level N on the headless platform with its first-run time limit, its own in-memory store.
class WaiterLevel {
public:
    WaiterLevel(int level, float limit, uint64_t seed, bool autoplay) {
        resetGameStatics();
        m_scene.random().seed(seed);
        if (autoplay) prepareAutoplay(m_scene);
        registerGameScenes(m_scene);
        SettingsStore& s = SettingsStore::of(m_scene);
        s.setInt("selected", level);
        s.setFloat(fmt::format("level{}time", level), limit);
        SceneList::of(m_scene).loadNow("Game_Demo");
        m_driver.frame();
    }
    ~WaiterLevel() { resetGameStatics(); }

    Scene& scene() { return m_scene; }
    HeadlessDriver& driver() { return m_driver; }

private:
    Scene m_scene;
    HeadlessDriver m_driver{m_scene};
};

// One frame of the dining room while the waiter walks a slow circle between the tables: his
// character sweeps, the follow camera with its line-of-sight ray, the arrow's path query to the
// shown order point, the zones' triggers and the walk animation.
void BM_WaiterDiningRoomFrame(benchmark::State& state) {
    WaiterLevel w(13, 1e9f, 1, false); // no time-out during the run
    auto* gm = w.scene().findObjectOfType<Game_MainManager>();
    SceneObject* waiter = w.scene().findWithTag("Player");
    if (!gm || !waiter) {
        state.SkipWithError("the waiter level could not be set up");
        return;
    }
    gm->doneStartBoardBtn();
    waiter->transform().setPosition({0, 0, 0.25f});
    Input& in = Input::of(w.scene());
    float angle = 0;
    for (auto _ : state) {
        angle += 0.04f;
        in.virtualAxes = {std::cos(angle), std::sin(angle)};
        w.driver().frame();
    }
    if (gm->endedWith() != 0) state.SkipWithError("the level ended during the run");
    state.SetItemsProcessed(state.iterations());
    state.counters["objects"] = static_cast<double>(w.scene().objectCount());
}
BENCHMARK(BM_WaiterDiningRoomFrame);

// Waiter level 13 (four orders, 340 s) won by the built-in player, from the level's load to the
// level-complete scene. Reports game seconds simulated per wall second.
void BM_WaiterAutoplayLevel13(benchmark::State& state) {
    double gameSeconds = 0;
    uint64_t seed = 1;
    for (auto _ : state) {
        WaiterLevel w(13, 340, seed++, true);
        if (auto started = startAutoplay(w.scene()); !started) {
            state.SkipWithError(started.error().message.c_str());
            return;
        }
        while (!autoplayFinished(w.scene()) && w.scene().time().time < 400) w.driver().frame();
        if (!w.scene().log().contains("Waiter level 13 ends: loading build index 5")) {
            state.SkipWithError("the autoplayed level was not won");
            return;
        }
        gameSeconds += w.scene().time().time;
    }
    state.counters["game_s_per_wall_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
    state.counters["game_s_per_level"] = gameSeconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WaiterAutoplayLevel13)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace ct
