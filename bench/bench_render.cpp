// Window drawing under the machine's GL (llvmpipe under Xvfb here). Each benchmark opens its own
// 1280 x 720 window and skips when no display is reachable (run under xvfb-run or a desktop).
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Render.h"
#include "platform/ui/Ui.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include <sys/resource.h>

namespace ct {
namespace {

// Camera and light shared by the busy and the idle scene; the bare quad benchmark draws without
// them.
void addCamera(Scene& scene) {
    SceneObject& cam = scene.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().localPosition = {0, 6, -16};
    cam.transform().setLocalEulerAngles({20, 0, 0});
    cam.addComponent<Camera>().backgroundColor = Color::rgb(0x8ecae6);
    scene.createObject("Sun").addComponent<Light>().transform().setLocalEulerAngles({50, -30, 0});
}

// One image, text, button and slider. The benchmarks leave them alone after this, so the HUD adds
// the same content to both scenes that use it.
void addHud(Scene& scene) {
    SceneObject& canvas = ui::makeCanvas(scene, "Canvas");
    ui::Image& bar = ui::makeImage(canvas, "TopBar", {0.5f, 1}, {0, 0}, {1280, 80}, Color::rgb(0x264653));
    ui::makeText(bar.object(), "Money", {0, 0.5f}, {30, 0}, {400, 60}, "$ 1250", 40, Color::white()).alignment =
        TextAnchor::MiddleLeft;
    ui::makeButton(canvas, "Pause", {1, 1}, {-20, -100}, {120, 60}, "Pause");
    ui::makeSlider(canvas, "Music", {0, 0}, {40, 40}, {300, 40}, 0.6f);
}

// 300 drawn objects: a grid of boxes, spheres, cylinders and capsules, every tenth one
// transparent, every twentieth a 3D text, plus a HUD.
void buildBusyScene(Scene& scene) {
    addCamera(scene);
    const MeshKind kinds[] = {MeshKind::Box, MeshKind::Sphere, MeshKind::Cylinder, MeshKind::Capsule, MeshKind::Cone};
    const Color colors[] = {Color::rgb(0xe63946), Color::rgb(0x2a9d8f), Color::rgb(0xe9c46a), Color::rgb(0xf4a261),
                            Color::rgb(0x457b9d)};
    // Column is i % 20 and row is i / 20, giving 15 rows. Heights cycle through 0, 0.5 and 1 by
    // row: item 47 is column 7, row 2, at x -2.5, y 1.0, z 2.4.
    for (int i = 0; i < 300; ++i) {
        SceneObject& o = scene.createObject("Item" + std::to_string(i));
        o.transform().localPosition = {static_cast<float>(i % 20) - 9.5f, 0.5f * static_cast<float>((i / 20) % 3),
                                       static_cast<float>(i / 20) * 1.2f};
        o.transform().localScale = {0.6f, 0.6f, 0.6f};
        // Hits 19, 39 and so on up to 299: 15 texts, which skip the mesh below and leave 285 mesh
        // objects.
        if (i % 20 == 19) {
            auto& t = o.addComponent<TextMesh>();
            t.text = "$" + std::to_string(i);
            t.characterSize = 0.05f;
            continue;
        }
        Material m;
        // Colour and mesh kind share the index i % 5, so each kind has one colour.
        m.color = colors[i % 5];
        // An index ending in 3 also has i % 5 == 3, so the transparent objects are all capsules,
        // 30 of the 60.
        if (i % 10 == 3) m.color.a = 0.5f;
        o.addComponent<MeshRenderer>(kinds[i % 5], m);
    }
    addHud(scene);
}

// The backend is declared after the scene it is opened on, so it is destroyed first, while the
// scene still exists. Keep that order.
struct Window {
    Scene scene;
    SdlBackend backend;
    std::string error;
    // On failure the message stays in `error`, so callers can pass its characters to SkipWithError
    // while the Window lives.
    bool open(int samples) {
        WindowConfig cfg;
        cfg.width = 1280;
        cfg.height = 720;
        cfg.fullscreen = false;
        cfg.remember = false;
        cfg.msaaSamples = samples;
        auto opened = backend.open(scene, cfg);
        if (!opened) error = opened.error().message;
        return opened.ok();
    }
};

void BM_RenderBusyScene(benchmark::State& state) {
    if (!SdlBackend::displayAvailable()) {
        state.SkipWithError("no display");
        return;
    }
    Window w;
    buildBusyScene(w.scene);
    if (!w.open(static_cast<int>(state.range(0)))) {
        state.SkipWithError(w.error.c_str());
        return;
    }
    // Gathered before timing starts, so the loop pays for no name search. The 3D texts are named
    // "Item" too and spin with the meshes.
    std::vector<Transform*> items;
    for (SceneObject* o : w.scene.allObjects())
        if (o->name().starts_with("Item")) items.push_back(&o->transform());
    for (auto _ : state) {
        w.backend.pollEvents();
        // A fixed step keeps the simulated time per frame the same however slow drawing is. The
        // rotation comes after the step and before render(), so each picture shows the new pose.
        w.scene.step(0.02f);
        for (Transform* t : items) t->rotate({0, 2, 0}); // everything moves, as in play
        w.backend.render();
        w.backend.present();
    }
    // A rate counter is divided by elapsed time, which is wall time here because of UseRealTime.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draws"] = w.backend.stats().drawCalls;
    state.counters["triangles"] = w.backend.stats().triangles;
    state.SetLabel(w.backend.driverDescription());
}
// The argument is the MSAA sample count handed to Window::open; the bare quad runs with the same
// two values so the pairs can be compared.
BENCHMARK(BM_RenderBusyScene)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// The yardstick: a clear and one quad through the same buffers and swap.
void BM_RenderBareQuad(benchmark::State& state) {
    if (!SdlBackend::displayAvailable()) {
        state.SkipWithError("no display");
        return;
    }
    Window w;
    if (!w.open(static_cast<int>(state.range(0)))) {
        state.SkipWithError(w.error.c_str());
        return;
    }
    // The scene stays empty and is not stepped, so only event polling, the baseline drawing and
    // the swap are timed.
    for (auto _ : state) {
        w.backend.pollEvents();
        w.backend.renderBaseline();
        w.backend.present();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderBareQuad)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// User plus system time of all the process's threads since it started. The value is a running
// total, so a caller measures a span by subtracting two readings.
double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// A menu-like scene held at the 50 fps cap for four seconds: the share of one core the process
// uses (all its threads, the GL driver's included) and the process's peak memory. Arg 0: idle,
// nothing changes, so frames after the first are skipped; arg 1: one small object spins, so
// every frame is drawn.
void BM_IdleSceneAt50Fps(benchmark::State& state) {
    if (!SdlBackend::displayAvailable()) {
        state.SkipWithError("no display");
        return;
    }
    Window w;
    addCamera(w.scene);
    Material m;
    m.color = Color::rgb(0xe9c46a);
    w.scene.createObject("Counter").addComponent<MeshRenderer>(MeshKind::Box, m);
    Transform& spinner = w.scene.createObject("Spinner").transform();
    spinner.localPosition = {3, 1, 0};
    spinner.object().addComponent<MeshRenderer>(MeshKind::Box, m);
    // The spinner exists in both variants, so they hold the same objects and differ only in
    // whether it turns.
    bool spin = state.range(0) == 1;
    addHud(w.scene);
    w.scene.mutableTime().targetFrameRate = 50;
    if (!w.open(-1)) {
        state.SkipWithError(w.error.c_str());
        return;
    }
    double cores = 0, fps = 0;
    // Registered with Iterations(1), so this body runs once and the inner loop does its own four
    // seconds of timing. With more iterations, `cores` and `fps` would keep only the last one's
    // values.
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        double c0 = cpuSeconds();
        int frames = 0;
        // No frame has been paced yet, so the first step assumes 1/50 s; later steps use what
        // pace() returns.
        float dt = 0.02f;
        while (std::chrono::steady_clock::now() - t0 < std::chrono::seconds(4)) {
            w.backend.pollEvents();
            w.scene.step(dt);
            // 90 degrees per second whatever the frame rate: 1.8 degrees for a step of 0.02 s.
            if (spin) spinner.rotate({0, 90 * dt, 0});
            w.backend.render();
            w.backend.present();
            dt = w.backend.pace();
            ++frames;
        }
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // CPU seconds per wall second: 0.8 s used over 4 s gives 0.2 cores. Several busy threads
        // can push it above 1.
        cores = (cpuSeconds() - c0) / wall;
        fps = frames / wall;
    }
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    state.counters["cpu_cores"] = cores;
    state.counters["fps"] = fps;
    // Linux reports ru_maxrss in kilobytes, hence the division. It is the high-water mark since
    // the process started and does not fall when memory is freed.
    state.counters["peak_rss_MB"] = static_cast<double>(u.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_IdleSceneAt50Fps)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace ct
