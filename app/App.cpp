#include "app/App.h"

#include "app/Autoplay.h"
#include "app/PlayScript.h"
#include "app/ScriptHooks.h"
#include "platform/core/Scene.h"
#include "platform/scene/SceneList.h"
#include "platform/store/DataDir.h"
#include "platform/store/SettingsStore.h"
#include "scenes/GameScenes.h"

#include <cstdio>
#include <filesystem>
#include <random>

namespace ct {

ScriptHooks& scriptHooks() {
    static ScriptHooks hooks;
    return hooks;
}

namespace {

class HeadlessHost final : public FrameHost {
public:
    HeadlessHost(Scene& scene, float dt) : m_driver(scene, dt) {}
    void frame() override { m_driver.frame(); }
    HeadlessDriver& driver() override { return m_driver; }

private:
    HeadlessDriver m_driver;
};

void printErr(const std::string& s) {
    std::fprintf(stderr, "countertop: %s\n", s.c_str());
}

} // namespace

int runApp(const Options& o) {
    if (!o.screenshot.empty() && o.headless) {
        printErr("--screenshot needs a window; it cannot be combined with --headless");
        return 1;
    }
    bool headless = o.headless;
    if (!headless) {
        // The window backend is not part of this build yet: say so and play headless.
        std::printf("No window backend available: running headless.\n");
        if (!o.screenshot.empty()) {
            printErr("--screenshot needs a window, which this build cannot open");
            return 1;
        }
        headless = true;
    }

    std::filesystem::path dataDir = o.dataDir.empty() ? defaultDataDir() : std::filesystem::path(o.dataDir);
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) {
        printErr("cannot create the data folder \"" + dataDir.string() + "\": " + ec.message());
        return 1;
    }
    SettingsStore store(dataDir / "settings.db");

    Scene scene;
    scene.log().setEcho(true);
    scene.setStore(&store);
    scene.screen().width = o.windowWidth;
    scene.screen().height = o.windowHeight;
    scene.random().seed(o.seed ? *o.seed : std::random_device{}());
    if (!store.lastError().empty() && !store.startupNotice()) scene.log().error("Settings store: " + store.lastError());
    if (store.startupNotice()) scene.log().error(*store.startupNotice());

    registerGameScenes(scene);
    if (scene.scenes().count() == 0) {
        printErr("the build list is empty");
        return 1;
    }
    if (!o.scene.empty() && !scene.scenes().contains(o.scene)) {
        printErr("unknown scene \"" + o.scene + "\"; the build list has:");
        for (int i = 0; i < scene.scenes().count(); ++i) std::fprintf(stderr, "  %d %s\n", i, scene.scenes().nameAt(i).c_str());
        return 1;
    }

    PlayScript script;
    if (!o.script.empty()) {
        std::string error;
        if (!script.loadFile(o.script, error)) {
            printErr(error);
            return 1;
        }
    }

    HeadlessHost host(scene, o.dt);
    scene.scenes().loadNow(scene.scenes().nameAt(0));
    host.frame();
    if (!o.scene.empty() && scene.scenes().activeName() != o.scene) {
        scene.scenes().load(o.scene);
        for (int i = 0; i < 100 && scene.scenes().activeName() != o.scene; ++i) host.frame();
    }

    int status = 0;
    if (o.autoplay) {
        std::string error;
        if (!startAutoplay(scene, error)) {
            printErr(error);
            return 1;
        }
    }
    if (!o.script.empty()) {
        if (auto err = script.run(host)) {
            printErr(o.script + ":" + std::to_string(err->line) + ": " + err->message);
            status = 1;
        }
    }
    if (status == 0) {
        if (o.frames) {
            while (static_cast<long>(scene.time().frameCount) < *o.frames && !scene.quitRequested()) host.frame();
        } else if (o.seconds) {
            while (scene.time().unscaledTime + 1e-6 < *o.seconds && !scene.quitRequested()) host.frame();
        } else if (o.autoplay) {
            // A level ends by itself; the cap guards against a level that cannot end.
            while (!autoplayFinished(scene) && scene.time().unscaledTime < 3600 && !scene.quitRequested()) host.frame();
        } else if (o.script.empty()) {
            // No limit asked: the built-in demo plays for a while.
            while (scene.time().unscaledTime + 1e-6 < 30 && !scene.quitRequested()) host.frame();
        }
    }

    scene.notifyApplicationQuit();
    if (!store.save()) scene.log().error("Settings store: could not save: " + store.lastError());
    if (o.dumpStore) std::printf("%s\n", store.toJson().c_str());
    std::fflush(stdout);
    return status;
}

} // namespace ct
