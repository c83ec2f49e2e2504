#include "app/App.h"

#include "app/Autoplay.h"
#include "app/PlayScript.h"
#include "app/RunStats.h"
#include "app/ScriptHooks.h"
#include "app/StoreNotice.h"
#include "platform/ads/AdsConfig.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/backend/sdl/WindowBackend.h"
#include "platform/core/Scene.h"
#include "platform/gui/Gui.h"
#include "platform/scene/SceneList.h"
#include "platform/store/DataDir.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/StoreService.h"
#include "platform/web/Web.h"
#include "scenes/GameScenes.h"
#include "shell/Deployment.h"
#include "shell/GameKeys.h"

#include <cstdio>
#include <filesystem>
#include <fmt/format.h>
#include <memory>
#include <random>

namespace ct {

namespace {

void printErr(const std::string& s) { std::fprintf(stderr, "countertop: %s\n", s.c_str()); }

// The run as it goes once the machine is known: with a window or not, and the demo's defaults
// when nothing was asked for.
struct RunPlan {
    Options run;
    bool headless = false;
    bool demo = false;
};

Result<RunPlan> planRun(const Options& o) {
    if (!o.screenshot.empty() && o.headless)
        return Error{"--screenshot needs a window; it cannot be combined with --headless"};
    RunPlan plan{o, o.headless, false};
    if (!plan.headless && !SdlBackend::displayAvailable()) {
        if (!o.screenshot.empty())
            return Error{"--screenshot needs a window, and no display was found (set DISPLAY or run under Xvfb)"};
        std::printf("No display found: running headless.\n");
        plan.headless = true;
    }
    // With nothing asked for, a window opens the splash (the first scene) like any start; headless,
    // the built-in player plays the demo level, chosen once the build list is known.
    plan.demo = o.scene.empty() && o.script.empty() && !o.frames && !o.seconds && !o.autoplay && plan.headless;
    if (plan.demo) {
        plan.run.autoplay = true;
        plan.run.seconds = 60;
    }
    std::fflush(stdout);
    return plan;
}

std::filesystem::path storePath(const Options& o) {
    std::filesystem::path dataDir = o.dataDir.empty() ? defaultDataDir() : std::filesystem::path(o.dataDir);
    return dataDir / "settings.db";
}

// Never fails: a folder or file the store cannot use leaves it in memory, with a notice.
std::unique_ptr<SettingsStore> openStore(const Options& o) { return std::make_unique<SettingsStore>(storePath(o)); }

// The scene's services, its build list, and the scene the run asks for checked against it.
Result<> setUpScene(Scene& scene, SettingsStore& store, RunPlan& plan) {
    const Options& o = plan.run;
    SceneList::of(scene); // end-of-frame order: a pending load is served before the commit
    scene.service<StoreService>().attach(&store, [&scene](const std::string& text) { showStoreNotice(scene, text); });
    gui::attach(scene);
    AdsConfig::of(scene).noAds = o.noAds;
    AdsConfig::of(scene).offline = o.adsOffline;
    // Headless frames do not follow the wall clock: give the network a step's time per frame.
    if (plan.headless) WebService::of(scene).setPollWait(o.dt);
    scene.log().setEcho(true);
    scene.screen().width = o.windowWidth;
    scene.screen().height = o.windowHeight;
    scene.random().seed(o.seed ? *o.seed : std::random_device{}());

    if (!o.deployment.empty())
        if (auto used = scene.service<DeploymentService>().useFile(o.deployment); !used)
            return Error{"--deployment " + o.deployment + ": " + used.error().message};
    // The command line's endpoints win over the file's.
    if (!o.promoServer.empty() || !o.geoUrl.empty())
        if (auto set = scene.service<DeploymentService>().usePromotionEndpoints(o.promoServer, o.geoUrl); !set)
            return set.error();
    // Before any screen is built: the built-in player's taps must reach the UI in the same frame.
    // A script may start the player too (its `autoplay` command).
    if (o.autoplay || !o.script.empty()) prepareAutoplay(scene);
    registerGameScenes(scene);
    SceneList& list = SceneList::of(scene);
    if (list.count() == 0) return Error{"the build list is empty"};
    if (plan.demo) {
        // The waiter level once this build has it, the stand-alone kitchen until then.
        if (list.isBuilt("Game_Demo")) {
            // The level the player last chose, level 1 before any was chosen.
            int n = GameKeys::of(scene).getInt("selected");
            if (n < 1) store.setInt("selected", n = 1);
            plan.run.scene = "Game_Demo";
            std::printf("Playing the built-in demo headless for 60 s: waiter level %d, played by the built-in "
                        "player.\n",
                        n);
        } else if (list.isBuilt("Game-tavo")) {
            plan.run.scene = "Game-tavo";
            std::printf("Playing the built-in demo headless for 60 s: the kitchen (this build has no waiter level).\n");
        } else {
            plan.run.autoplay = false;
            std::printf("This build has no level for the built-in demo: showing its first scene for 60 s.\n");
        }
        std::printf("Settings are kept in %s (--data-dir DIR keeps them elsewhere).\n", storePath(o).string().c_str());
        std::fflush(stdout);
    }
    if (!o.scene.empty() && !list.contains(o.scene)) {
        std::string message = "unknown scene \"" + o.scene + "\"; the build list has:";
        for (int i = 0; i < list.count(); ++i) message += "\n  " + std::to_string(i) + " " + list.nameAt(i);
        return Error{message};
    }
    if (!o.scene.empty() && !list.isBuilt(o.scene)) return Error{"scene \"" + o.scene + "\" is not built yet"};
    // Headless, nobody can close a window: a run with nothing to end it would either stop at once,
    // having shown nothing, or never stop. It is refused instead.
    if (plan.headless && !o.frames && !o.seconds && o.script.empty() && !o.autoplay)
        return Error{fmt::format("{}nothing would end this run: add --frames N, --seconds S, --script FILE or "
                                 "--autoplay (or leave out --scene for the 60 s demo)",
                                 o.headless ? "" : "without a display the run is headless, and ")};
    return {};
}

Result<std::unique_ptr<Backend>> openHost(Scene& scene, const RunPlan& plan) {
    const Options& o = plan.run;
    if (plan.headless) return std::unique_ptr<Backend>(std::make_unique<HeadlessBackend>(scene, o.dt));
    WindowConfig config;
    if (o.windowWidth != 1280 || o.windowHeight != 720 || !o.screenshot.empty()) {
        config.width = o.windowWidth;
        config.height = o.windowHeight;
        config.remember = o.screenshot.empty();
    }
    if (o.fullscreen) config.fullscreen = true;
    auto window = std::make_unique<WindowBackend>(scene);
    window->setFrameRateCap(o.fps);
    if (auto opened = window->open(config); !opened) return Error{"cannot open the window: " + opened.error().message};
    return std::unique_ptr<Backend>(std::move(window));
}

// The sound device opens once the first frame is on screen, beside the frames that follow:
// opening it (and a driver's failed tries before the fallback) would otherwise hold the first
// picture back, and then the asked-for scene's. What plays before starts on it when it comes.
void openSound(Backend& host) {
    if (auto* window = dynamic_cast<WindowBackend*>(&host)) window->openAudioInBackground();
}

// An error line goes to standard error, which the sound libraries' probe keeps parked meanwhile.
void printRunErr(Backend& host, const std::string& s) {
    if (auto* window = dynamic_cast<WindowBackend*>(&host)) window->settleAudio();
    printErr(s);
}

// The first scene's first frame, the sound device, the asked-for scene, the built-in player, the script, then
// frames until the run's bound. Returns the exit status.
int runLoop(Backend& host, const RunPlan& plan, PlayScript& script) {
    Scene& scene = host.scene();
    const Options& run = plan.run;
    SceneList& list = SceneList::of(scene);
    list.loadNow(list.nameAt(0));
    host.frame();
    openSound(host);
    if (!run.scene.empty() && list.activeName() != run.scene) {
        list.load(run.scene);
        for (int i = 0; i < 100 && list.activeName() != run.scene; ++i) host.frame();
    }
    if (run.autoplay) {
        // A script or a loading screen may bring the level later; without either, the scene
        // asked for must be one.
        if (auto started = startAutoplay(scene, !run.script.empty() || !run.scene.empty()); !started) {
            printRunErr(host, started.error().message);
            return 1;
        }
    }
    if (!run.script.empty()) {
        if (auto played = script.run(host, gameScriptHooks()); !played) {
            printRunErr(host, run.script + ":" + played.error().message);
            return 1;
        }
    }
    if (run.frames) {
        while (static_cast<long>(scene.time().frameCount) < *run.frames && !scene.quitRequested()) host.frame();
    } else if (run.seconds) {
        while (scene.time().unscaledTime + 1e-6 < *run.seconds && !scene.quitRequested()) host.frame();
    } else if (run.autoplay) {
        // A level ends by itself; the cap guards against a level that cannot end.
        while (!autoplayFinished(scene) && scene.time().unscaledTime < 3600 && !scene.quitRequested()) host.frame();
    } else if (!plan.headless && run.script.empty()) {
        // A window stays until the player closes it.
        while (!scene.quitRequested()) host.frame();
    }
    return 0;
}

// The screenshot, the host closed (sound first; the window remembers its size in the store), the
// quit notice (the store service commits, or names what it could not save), the store dumped.
int shutdown(Scene& scene, std::unique_ptr<Backend>& host, SettingsStore& store, const Options& o, int status) {
    if (!o.screenshot.empty()) {
        if (auto shot = host->saveScreenshot(o.screenshot); !shot) {
            printRunErr(*host, "cannot write the screenshot: " + shot.error().message);
            status = 1;
        }
    }
    // Taken before the host closes, so the window's memory counts and its closing does not.
    std::string stats = o.stats ? statsLine(host->frameStats(), currentProcessFigures()) : std::string();
    host.reset();
    scene.notifyApplicationQuit();
    if (o.stats) std::printf("%s\n", stats.c_str());
    if (o.dumpStore) std::printf("%s\n", store.toJson().c_str());
    std::fflush(stdout);
    return status;
}

} // namespace

int runApp(const Options& options) {
    auto plan = planRun(options);
    if (!plan) {
        printErr(plan.error().message);
        return 1;
    }
    std::unique_ptr<SettingsStore> store = openStore(options);
    Scene scene;
    if (auto ready = setUpScene(scene, *store, *plan); !ready) {
        printErr(ready.error().message);
        return 1;
    }
    PlayScript script;
    if (!options.script.empty()) {
        if (auto loaded = script.loadFile(options.script); !loaded) {
            printErr(loaded.error().message);
            return 1;
        }
    }
    auto host = openHost(scene, *plan);
    if (!host) {
        printErr(host.error().message);
        return 1;
    }
    int status = runLoop(**host, *plan, script);
    if (plan->demo) {
        std::printf("%s\n", levelSummary(scene).c_str());
        std::fflush(stdout);
    }
    return shutdown(scene, *host, *store, options, status);
}

} // namespace ct
