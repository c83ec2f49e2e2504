// Picking in a kitchen-sized scene of 60 box colliders, beside a brute-force ray-box loop over
// the same boxes with the same rays.
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

#include <benchmark/benchmark.h>

#include <array>

namespace ct {
namespace {

constexpr int kBoxes = 60;
constexpr int kPoints = 64;

struct PickScene {
    Scene scene;
    Camera* cam = nullptr;
    std::vector<std::pair<Vec3, Vec3>> boxes; // world min, max
    std::array<Vec2, kPoints> points{};

    PickScene() {
        SceneObject& c = scene.createObject("Main Camera");
        c.setTag("MainCamera");
        c.transform().localPosition = {0, 8, -12};
        c.transform().setLocalEulerAngles({35, 0, 0});
        cam = &c.addComponent<Camera>();
        // A 10 x 6 grid of counters, dispensers and pieces of varied sizes.
        for (int i = 0; i < kBoxes; ++i) {
            SceneObject& o = scene.createObject("Box");
            Vec3 pos{float(i % 10) * 1.6f - 7.2f, float(i % 3) * 0.3f, float(i / 10) * 1.5f - 3.0f};
            Vec3 size{0.6f + float(i % 4) * 0.2f, 0.4f + float(i % 5) * 0.1f, 0.7f};
            o.transform().localPosition = pos;
            o.addComponent<BoxCollider>().size = size;
            boxes.push_back({pos - size * 0.5f, pos + size * 0.5f});
        }
        for (int i = 0; i < kPoints; ++i)
            points[size_t(i)] = {float((i * 37) % 64) * 20.0f, float((i * 23) % 32) * 22.5f};
        scene.step(0.02f);
    }
};

std::optional<float> rayBox(const Ray& r, Vec3 lo, Vec3 hi) {
    float tmin = 0, tmax = std::numeric_limits<float>::infinity();
    const float o[3] = {r.origin.x, r.origin.y, r.origin.z}, d[3] = {r.direction.x, r.direction.y, r.direction.z};
    const float l[3] = {lo.x, lo.y, lo.z}, h[3] = {hi.x, hi.y, hi.z};
    for (int a = 0; a < 3; ++a) {
        float inv = 1.0f / d[a];
        float t0 = (l[a] - o[a]) * inv, t1 = (h[a] - o[a]) * inv;
        if (inv < 0) std::swap(t0, t1);
        tmin = std::max(tmin, t0);
        tmax = std::min(tmax, t1);
        if (tmax < tmin) return std::nullopt;
    }
    return tmin;
}

// The main camera's ray through a screen point, first hit in the collision world; includes the
// camera lookup and the per-query check that no collider moved.
void BM_PickFromMainCamera60(benchmark::State& state) {
    PickScene p;
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        auto hit = physics::pickFromMainCamera(p.scene, p.points[i++ % kPoints]);
        hits += hit.has_value();
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit%"] = 100.0 * double(hits) / double(state.iterations());
}
BENCHMARK(BM_PickFromMainCamera60);

// Reference: the same rays tested against every box in a plain loop, nearest kept.
void BM_BruteForceRayBox60Reference(benchmark::State& state) {
    PickScene p;
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        Ray ray = p.cam->screenPointToRay(p.points[i++ % kPoints]);
        float best = std::numeric_limits<float>::infinity();
        int which = -1;
        for (int b = 0; b < kBoxes; ++b)
            if (auto t = rayBox(ray, p.boxes[size_t(b)].first, p.boxes[size_t(b)].second); t && *t < best) {
                best = *t;
                which = b;
            }
        hits += which >= 0;
        benchmark::DoNotOptimize(which);
        benchmark::DoNotOptimize(best);
    }
    state.counters["hit%"] = 100.0 * double(hits) / double(state.iterations());
}
BENCHMARK(BM_BruteForceRayBox60Reference);

// One collider moved per query: the sync writes one pose, then the ray runs.
void BM_PickAfterOneMove60(benchmark::State& state) {
    PickScene p;
    Transform& moving = p.scene.find("Box")->transform();
    size_t i = 0;
    for (auto _ : state) {
        moving.localPosition.y = float(i % 2) * 0.01f;
        auto hit = physics::pickFromMainCamera(p.scene, p.points[i++ % kPoints]);
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_PickAfterOneMove60);

} // namespace
} // namespace ct

namespace ct {
namespace {
// The per-query check alone: 60 world matrices compared, nothing written.
void BM_SyncCheck60(benchmark::State& state) {
    PickScene p;
    auto& w = p.scene.service<PhysicsWorld>();
    for (auto _ : state) w.syncTransforms();
}
BENCHMARK(BM_SyncCheck60);
} // namespace
} // namespace ct
