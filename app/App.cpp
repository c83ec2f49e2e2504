#include "app/App.h"

#include "app/Autoplay.h"
#include "app/PlayScript.h"
#include "app/ScriptHooks.h"
#include "app/StoreNotice.h"
#include "app/WalkCommand.h"
#include "platform/ads/AdsConfig.h"
#include "platform/audio/AudioMixer.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/core/Scene.h"
#include "platform/gui/Gui.h"
#include "platform/scene/SceneList.h"
#include "platform/store/DataDir.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/StoreService.h"
#include "platform/ui/Ui.h"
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

// The window loop: events in, one step, draw, show, sleep to the frame rate. Input written by a
// play script between frames goes through the same driver as headless.
class WindowHost final : public FrameHost {
public:
    WindowHost(Scene& scene, SdlBackend& backend) : m_driver(scene), m_backend(backend) {}
    void frame() override {
        if (!m_backend.pollEvents()) m_driver.scene().requestQuit();
        m_driver.scene().step(m_dt);
        m_backend.render();
        m_backend.present();
        m_dt = m_backend.pace();
    }
    HeadlessDriver& driver() override { return m_driver; }

private:
    HeadlessDriver m_driver;
    SdlBackend& m_backend;
    float m_dt = 1.0f / 50.0f;
};

void wireScriptHooks() {
    ScriptHooks& h = scriptHooks();
    h.uiCenter = [](SceneObject& o) { return ui::screenCenterOf(o); };
    h.uiText = [](SceneObject& o) { return ui::textOf(o); };
    h.walk = walkPlayerTo;
    h.click = [](FrameHost& host, const std::string& name, std::string& error) {
        auto p = ui::clickPoint(host.scene(), name, &error);
        if (!p) return false;
        host.driver().press(*p);
        host.frame();
        host.driver().release();
        host.frame();
        return true;
    };
}

void printErr(const std::string& s) { std::fprintf(stderr, "countertop: %s\n", s.c_str()); }

} // namespace

int runApp(const Options& o) {
    if (!o.screenshot.empty() && o.headless) {
        printErr("--screenshot needs a window; it cannot be combined with --headless");
        return 1;
    }
    bool headless = o.headless;
    if (!headless && !SdlBackend::displayAvailable()) {
        if (!o.screenshot.empty()) {
            printErr("--screenshot needs a window, and no display was found (set DISPLAY or run under Xvfb)");
            return 1;
        }
        std::printf("No display found: running headless.\n");
        headless = true;
    }
    // With nothing asked for, the game shows its kitchen; headless, the built-in player plays it.
    bool demo = o.scene.empty() && o.script.empty() && !o.frames && !o.seconds && !o.autoplay;
    Options run = o;
    if (demo && headless) {
        run.scene = "Game-tavo";
        run.autoplay = true;
        run.seconds = 60;
        std::printf("Playing the built-in demo headless for 60 s.\n");
    } else if (demo) {
        run.scene = "Game-tavo";
    }
    std::fflush(stdout);
    wireScriptHooks();

    std::filesystem::path dataDir = o.dataDir.empty() ? defaultDataDir() : std::filesystem::path(o.dataDir);
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) {
        printErr("cannot create the data folder \"" + dataDir.string() + "\": " + ec.message());
        return 1;
    }
    SettingsStore store(dataDir / "settings.db");

    Scene scene;
    SceneList::of(scene); // end-of-frame order: a pending load is served before the commit
    scene.service<StoreService>().attach(&store);
    gui::attach(scene);
    AdsConfig::of(scene).noAds = o.noAds;
    AdsConfig::of(scene).offline = o.adsOffline;
    scene.log().setEcho(true);
    scene.screen().width = o.windowWidth;
    scene.screen().height = o.windowHeight;
    scene.random().seed(o.seed ? *o.seed : std::random_device{}());
    if (!store.lastError().empty() && !store.startupNotice()) scene.log().error("Settings store: " + store.lastError());
    if (store.startupNotice()) scene.log().error(*store.startupNotice());

    registerGameScenes(scene);
    if (SceneList::of(scene).count() == 0) {
        printErr("the build list is empty");
        return 1;
    }
    if (!run.scene.empty() && !SceneList::of(scene).contains(run.scene)) {
        if (demo) run.scene.clear(), run.autoplay = false; // a build without the kitchen shows its first scene
    }
    if (!run.scene.empty() && !SceneList::of(scene).contains(run.scene)) {
        printErr("unknown scene \"" + run.scene + "\"; the build list has:");
        for (int i = 0; i < SceneList::of(scene).count(); ++i)
            std::fprintf(stderr, "  %d %s\n", i, SceneList::of(scene).nameAt(i).c_str());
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

    SdlBackend backend;
    std::unique_ptr<FrameHost> hostPtr;
    if (headless) {
        hostPtr = std::make_unique<HeadlessHost>(scene, o.dt);
    } else {
        WindowConfig config;
        if (o.windowWidth != 1280 || o.windowHeight != 720 || !o.screenshot.empty()) {
            config.width = o.windowWidth;
            config.height = o.windowHeight;
            config.remember = o.screenshot.empty();
        }
        if (o.fullscreen) config.fullscreen = true;
        std::string error;
        if (!backend.open(scene, config, &error)) {
            printErr("cannot open the window: " + error);
            return 1;
        }
        hostPtr = std::make_unique<WindowHost>(scene, backend);
        std::string audioError;
        bool audio = AudioMixer::openDevice(&audioError);
        if (!audioError.empty()) scene.log().error(audio ? "Sound: " + audioError : "Sound is off: " + audioError);
    }
    FrameHost& host = *hostPtr;
    SceneList::of(scene).loadNow(SceneList::of(scene).nameAt(0));
    if (store.startupNotice()) showStoreNotice(scene, *store.startupNotice());
    host.frame();
    if (!run.scene.empty() && SceneList::of(scene).activeName() != run.scene) {
        SceneList::of(scene).load(run.scene);
        for (int i = 0; i < 100 && SceneList::of(scene).activeName() != run.scene; ++i) host.frame();
    }

    int status = 0;
    if (run.autoplay) {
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
        if (run.frames) {
            while (static_cast<long>(scene.time().frameCount) < *run.frames && !scene.quitRequested()) host.frame();
        } else if (run.seconds) {
            while (scene.time().unscaledTime + 1e-6 < *run.seconds && !scene.quitRequested()) host.frame();
        } else if (run.autoplay) {
            // A level ends by itself; the cap guards against a level that cannot end.
            while (!autoplayFinished(scene) && scene.time().unscaledTime < 3600 && !scene.quitRequested()) host.frame();
        } else if (!headless && run.script.empty()) {
            // A window stays until the player closes it.
            while (!scene.quitRequested()) host.frame();
        }
    }
    if (!o.screenshot.empty()) {
        std::string error;
        if (!backend.saveScreenshot(o.screenshot, &error)) {
            printErr("cannot write the screenshot: " + error);
            status = 1;
        }
    }

    scene.notifyApplicationQuit();
    if (AudioMixer::deviceOpen()) AudioMixer::closeDevice();
    if (!store.save()) scene.log().error("Settings store: could not save: " + store.lastError());
    if (o.dumpStore) std::printf("%s\n", store.toJson().c_str());
    std::fflush(stdout);
    return status;
}

} // namespace ct
