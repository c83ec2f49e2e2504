// Path queries over a dining room of 20 x 14 m with ten tables, beside a plain virtual call.
#include "platform/nav/Navigation.h"
#include "platform/physics/Physics.h"

#include <benchmark/benchmark.h>

#include <array>

namespace ct {
namespace {

void buildDiningRoom(Scene& s) {
    SceneObject& floor = s.createObject("Floor");
    floor.transform().localPosition = {0, -0.1f, 0};
    floor.addComponent<BoxCollider>().size = {20, 0.2f, 14};
    floor.addComponent<NavFloor>();
    auto solid = [&](Vec3 pos, Vec3 size) {
        SceneObject& o = s.createObject("Obstacle");
        o.transform().localPosition = pos;
        o.addComponent<BoxCollider>().size = size;
        o.addComponent<NavObstacle>();
    };
    solid({0, 1.5f, 7.1f}, {20.4f, 3, 0.2f});
    solid({0, 1.5f, -7.1f}, {20.4f, 3, 0.2f});
    solid({10.1f, 1.5f, 0}, {0.2f, 3, 14});
    solid({-10.1f, 1.5f, 0}, {0.2f, 3, 14});
    solid({6, 0.5f, 5.5f}, {6, 1, 1}); // the kitchen counter
    for (int i = 0; i < 10; ++i) {     // two rows of five tables
        Vec3 pos{-7.0f + float(i % 5) * 3.5f, 0.375f, i < 5 ? -3.5f : 1.0f};
        solid(pos, {1.4f, 0.75f, 1.0f});
    }
}

constexpr int kQueries = 32;

void BM_NavPathDiningRoom(benchmark::State& state) {
    Scene scene;
    buildDiningRoom(scene);
    NavMesh& mesh = scene.service<NavMesh>();
    if (auto built = mesh.rebuild(); !built) {
        state.SkipWithError(built.error().message.c_str());
        return;
    }
    std::array<std::pair<Vec3, Vec3>, kQueries> q{};
    for (int i = 0; i < kQueries; ++i) {
        // From near the kitchen to points around the room (some inside tables: nearest point).
        float x = -9.0f + float((i * 7) % 19), z = -6.0f + float((i * 5) % 13);
        q[size_t(i)] = {{8.0f - float(i % 3), 0, 3.0f + float(i % 2)}, {x, 0, z}};
    }
    size_t i = 0, corners = 0;
    for (auto _ : state) {
        auto& [from, to] = q[i++ % kQueries];
        auto path = mesh.findPath(from, to);
        corners += path ? path->size() : 0;
        benchmark::DoNotOptimize(path);
    }
    state.counters["polys"] = mesh.polygonCount();
    state.counters["corners/path"] = double(corners) / double(state.iterations());
}
BENCHMARK(BM_NavPathDiningRoom);

// The build done at scene load, for the same room.
void BM_NavBuildDiningRoom(benchmark::State& state) {
    Scene scene;
    buildDiningRoom(scene);
    NavMesh& mesh = scene.service<NavMesh>();
    for (auto _ : state) benchmark::DoNotOptimize(mesh.rebuild());
    state.SetLabel("synchronous, once per load");
}
BENCHMARK(BM_NavBuildDiningRoom)->Unit(benchmark::kMillisecond);

struct Base {
    virtual ~Base() = default;
    virtual int step(int) = 0;
};
struct A final : Base {
    int step(int v) override { return v + 1; }
};
struct B final : Base {
    int step(int v) override { return v + 2; }
};

// Reference: one plain virtual call through a base pointer chosen at run time.
void BM_NavVirtualCallReference(benchmark::State& state) {
    std::unique_ptr<Base> objs[2] = {std::make_unique<A>(), std::make_unique<B>()};
    int v = 0;
    size_t i = 0;
    for (auto _ : state) {
        Base* b = objs[i++ & 1].get();
        benchmark::DoNotOptimize(b);
        v = b->step(v);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_NavVirtualCallReference);

} // namespace
} // namespace ct
