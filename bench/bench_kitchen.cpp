// The kitchen at work: the per-frame cost of a busy counter and the speed at which an autoplayed
// career level runs, each beside a plain virtual call of the same run.
#include "app/Autoplay.h"
#include "kitchen/CandyController.h"
#include "kitchen/CoffeeMakerController.h"
#include "kitchen/CustomerController.h"
#include "kitchen/GrillController.h"
#include "kitchen/MainGameController.h"
#include "platform/backend/headless/HeadlessDriver.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneList.h"
#include "platform/store/SettingsStore.h"
#include "scenes/GameScenes.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace ct {
namespace {

struct KitchenBase {
    virtual ~KitchenBase() = default;
    virtual void tick() = 0;
};
struct KitchenImplA final : KitchenBase {
    void tick() override { benchmark::DoNotOptimize(this); }
};
struct KitchenImplB final : KitchenBase {
    void tick() override { benchmark::DoNotOptimize(this); }
};

// One virtual call per element over 10,000 heap objects reached through base pointers: the unit
// the frame figures below can be read in.
void BM_KitchenVirtualCallReference(benchmark::State& state) {
    std::vector<std::unique_ptr<KitchenBase>> objs;
    for (int i = 0; i < 10000; ++i) {
        if (i % 2) objs.push_back(std::make_unique<KitchenImplA>());
        else objs.push_back(std::make_unique<KitchenImplB>());
    }
    for (auto _ : state)
        for (auto& o : objs) o->tick();
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_KitchenVirtualCallReference);

// The stand-alone kitchen scene on the headless platform, with its own in-memory settings store.
class Kitchen {
public:
    explicit Kitchen(uint64_t seed, bool career) {
        resetGameStatics();
        m_scene.random().seed(seed);
        registerGameScenes(m_scene);
        SettingsStore& s = SettingsStore::of(m_scene);
        if (career) {
            s.setString("gameMode", "CAREER");
            s.setInt("careerLevelID", 3);
            s.setInt("careerGoalBallance", 1500);
            s.setInt("careerAvailableTime", 300);
            s.setInt("careerPrize", 250);
            s.setInt("canUseCandy", 1);
        }
        SceneList::of(m_scene).loadNow("Game-tavo");
        m_driver.frame();
    }
    ~Kitchen() { resetGameStatics(); }

    Scene& scene() { return m_scene; }
    HeadlessDriver& driver() { return m_driver; }

    Vec2 at(const char* name) {
        SceneObject* o = m_scene.find(name);
        Vec3 p = Camera::main(m_scene)->worldToScreenPoint(o ? o->transform().position() : Vec3{});
        return {p.x, p.y};
    }
    void drag(const char* from, const char* to, bool letGo = true) {
        Vec2 a = at(from), b = at(to);
        m_driver.press(a);
        m_driver.frame();
        for (int i = 1; i <= 8; ++i) {
            m_driver.move(Vec2::lerp(a, b, static_cast<float>(i) / 8.0f));
            m_driver.frame();
        }
        if (!letGo) return;
        m_driver.release();
        m_driver.frames(2);
    }
    std::vector<CustomerController*> seated() {
        std::vector<CustomerController*> out;
        for (auto* c : m_scene.findObjectsOfType<CustomerController>())
            if (c->isOnSeat && !c->isLeaving) out.push_back(c);
        return out;
    }

private:
    Scene m_scene;
    HeadlessDriver m_driver{m_scene};
};

// One frame of a busy counter: four seated customers waiting, a full plate, a patty on the grill,
// a coffee in the machine and a candy carried by a finger that holds still.
void BM_KitchenBusyFrame(benchmark::State& state) {
    Kitchen k(1, false);
    // Long machine times keep the patty and the coffee where they are for the whole run.
    GrillController::grillTimer = 1e6f;
    CoffeeMakerController::processTimer = 1e6f;
    // The kitchen starts gently (one customer, then more): wait for four, none leaving meanwhile.
    for (int i = 0; i < 50 * 180 && k.seated().size() < 4; ++i) {
        for (CustomerController* c : k.seated()) c->customerPatience = c->currentCustomerPatience = 1e9f;
        k.driver().frame();
    }
    for (CustomerController* c : k.seated()) c->customerPatience = c->currentCustomerPatience = 1e9f;
    for (const char* d : {"Dispenser-1", "Dispenser-3", "Dispenser-4", "Dispenser-5", "Dispenser-6"})
        k.drag(d, "ServerPlate");
    k.driver().runSeconds(1.0);
    k.drag("Dispenser-1", "ServerPlate");
    k.drag("Dispenser-2", "Grill");
    k.drag("SideDispenser-2", "CoffeeMaker");
    k.drag("CandyJar", "TrashBin", false);
    if (k.seated().size() != 4 || MainGameController::deliveryQueueItems != 6 || !k.scene().find("Patty-RAW") ||
        !k.scene().find("Coffee-RAW") || !k.scene().find("DeliveryCandy")) {
        state.SkipWithError("the busy kitchen could not be set up");
        return;
    }
    for (auto _ : state) k.driver().frame();
    state.SetItemsProcessed(state.iterations());
    state.counters["objects"] = static_cast<double>(k.scene().objectCount());
}
BENCHMARK(BM_KitchenBusyFrame);

// A whole career level (goal 1500 in 300 s) played by the built-in player, from the scene's load
// to the end of the win sequence. Reports game seconds simulated per wall second.
void BM_KitchenAutoplayCareerLevel(benchmark::State& state) {
    double gameSeconds = 0;
    uint64_t seed = 1;
    for (auto _ : state) {
        Kitchen k(seed++, true);
        if (auto started = startAutoplay(k.scene()); !started) {
            state.SkipWithError(started.error().message.c_str());
            return;
        }
        while (!autoplayFinished(k.scene()) && k.scene().time().time < 400) k.driver().frame();
        if (!k.scene().log().contains("Wow, You beat the level! :)")) {
            state.SkipWithError("the autoplayed level was not won");
            return;
        }
        gameSeconds += k.scene().time().time;
    }
    state.counters["game_s_per_wall_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
    state.counters["game_s_per_level"] = gameSeconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_KitchenAutoplayCareerLevel)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace ct
