/*
 * Gives the active level its built-in player and decides when an autoplay run is over. The state
 * sits in one scene service: startAutoplay switches it on and tries the active scene at once, and
 * each later scene load tries again. In the trigger phase it feeds the waiter level's player and
 * copies that level's figures while its objects still exist. The end is read from a live player
 * while there is one, and from a frame count once the player has gone. levelSummary draws on the
 * copied waiter figures first, then on a kitchen controller still in the scene.
 */
#include "app/Autoplay.h"

#include "app/KitchenAutoplayer.h"
#include "app/WaiterAutoplayer.h"
#include "kitchen/MainGameController.h"
#include "platform/core/Scene.h"
#include "platform/scene/SceneList.h"
#include "shell/GameKeys.h"
#include "waiter/Game_MainManager.h"
#include "waiter/WaiterLevels.h"
#include "waiter/playerController.h"

#include <cmath>
#include <fmt/format.h>

namespace ct {

namespace {

constexpr double kWaitForLevel = 120; // unscaled seconds
constexpr int kEndFrames = 25;        // frames the next scene runs after a level, before the run ends

// Follows the active scene: a level that becomes active gets its built-in player.
class AutoplayDirector final : public Service {
public:
    explicit AutoplayDirector(Scene& scene) : m_scene(scene) {}

    bool enabled = false;
    // Unscaled time of the first start. A repeated startAutoplay leaves it alone, so the wait for
    // a level is not prolonged.
    double enabledAt = 0;
    // Does not go back down: once it is above zero the wait for a level no longer applies, and
    // finished() goes by the players or framesWithoutPlayer.
    int levelsStarted = 0;
    Weak<KitchenAutoplayer> kitchen;
    Weak<WaiterAutoplayer> waiter;
    // Counted in the trigger phase after a level was started, and set back to zero by each scene
    // load while enabled.
    int framesWithoutPlayer = 0;

    // A waiter level as its last played frame left it: its objects go with the scene when it ends.
    struct WaiterRun {
        bool played = false;
        int level = 0;
        float timeLeft = 0;
        int served = 0; // orders dropped at their tables
        double seconds = 0;
    } lastWaiter;
    Weak<Game_MainManager> waiterLevel;
    Weak<playerController> dining;

    // Chooses the player by scene name. Calling it again in the same scene does no harm: a live
    // player is kept and levelsStarted is not raised a second time.
    Result<> attach() {
        const std::string& active = SceneList::of(m_scene).activeName();
        if (active == "Game-tavo") {
            if (!m_scene.findObjectOfType<MainGameController>())
                return Error{"scene \"Game-tavo\" has no kitchen level controller to play against"};
            if (kitchen.get()) return {};
            kitchen = &m_scene.createObject("KitchenAutoplayer").addComponent<KitchenAutoplayer>();
            ++levelsStarted;
            m_scene.log().info("Autoplay: playing the kitchen");
            return {};
        }
        if (active == "Game_Demo") {
            if (!m_scene.findObjectOfType<Game_MainManager>())
                return Error{"scene \"Game_Demo\" has no waiter level controller to play against"};
            if (waiter.get()) return {};
            waiter = &m_scene.createObject("WaiterAutoplayer").addComponent<WaiterAutoplayer>();
            waiterLevel = m_scene.findObjectOfType<Game_MainManager>();
            dining = m_scene.findObjectOfType<playerController>();
            ++levelsStarted;
            m_scene.log().info("Autoplay: playing the waiter level");
            return {};
        }
        return Error{"no built-in player for scene \"" + active + "\""};
    }

    bool playing() const { return kitchen.get() || waiter.get(); }

    // With no level started, a run enabled at 5 s gives up at 125 s. After a level, its player
    // answers while it lives; when it has gone with its scene, 25 frames must pass, so the scene
    // that follows gets to run and can become the active one levelSummary reads.
    bool finished() const {
        if (levelsStarted == 0) return enabled && m_scene.time().unscaledTime - enabledAt >= kWaitForLevel;
        if (KitchenAutoplayer* k = kitchen.get()) return k->finished();
        if (WaiterAutoplayer* w = waiter.get()) return w->finished();
        return framesWithoutPlayer >= kEndFrames;
    }

    void onTriggerPhase() override {
        if (WaiterAutoplayer* w = waiter.get(); w && w->isActiveAndEnabled()) w->feed();
        if (Game_MainManager* l = waiterLevel.get()) {
            lastWaiter.played = true;
            lastWaiter.level = GameKeys::of(m_scene).getInt("selected");
            lastWaiter.timeLeft = l->timer;
            // With no dining controller alive the count is taken as 0, not kept from the frame
            // before.
            lastWaiter.served = dining.get() ? dining.get()->counter_check : 0;
            lastWaiter.seconds = m_scene.time().timeSinceLevelLoad;
        }
        if (levelsStarted > 0 && !playing()) ++framesWithoutPlayer;
    }

    void onSceneLoaded() override {
        if (!enabled) return;
        framesWithoutPlayer = 0;
        // A scene that is no level (a menu, a loading screen) is waited through.
        static_cast<void>(attach());
    }

private:
    Scene& m_scene;
};

} // namespace

void prepareAutoplay(Scene& scene) { scene.service<AutoplayDirector>(); }

// With waitForLevel the error from attach() is dropped and the service is still enabled, so
// onSceneLoaded keeps trying. When the error is returned instead, enabled and enabledAt stay as
// they were.
Result<> startAutoplay(Scene& scene, bool waitForLevel) {
    AutoplayDirector& d = scene.service<AutoplayDirector>();
    auto attached = d.attach();
    if (!attached && !waitForLevel) return attached;
    if (!d.enabled) d.enabledAt = scene.time().unscaledTime;
    d.enabled = true;
    return {};
}

std::string levelSummary(Scene& scene) {
    const std::string& active = SceneList::of(scene).activeName();
    // A waiter level played at some point in the run takes precedence over a kitchen, since
    // lastWaiter.played is not cleared. Its outcome comes from the scene active now, so call this
    // before another scene replaces the result screen.
    if (auto* d = scene.findService<AutoplayDirector>(); d && d->lastWaiter.played) {
        const auto& w = d->lastWaiter;
        const char* outcome = active == "Game_complete" ? "won"
                              : active == "Game_failed" ? "lost, the time ran out"
                                                        : "still running";
        return fmt::format("Summary of waiter level {}: {} with {} left; {} of {} orders served at their tables; {} of "
                           "game time.",
                           w.level, outcome, Game_MainManager::formatCountdown(w.timeLeft), w.served,
                           waiter::ordersOf(w.level), Game_MainManager::formatCountdown(static_cast<float>(w.seconds)));
    }
    auto* game = scene.findObjectOfType<MainGameController>();
    if (!game) return "Summary: scene \"" + active + "\" has no level, so nothing was played.";
    return fmt::format("Summary of {}: {} orders served, ${} made (goal ${}), {} customers lost, {} of game time.",
                       active, game->ordersServed, MainGameController::totalMoneyMade,
                       MainGameController::requiredBalance, game->customersLost,
                       MainGameController::formatClock(static_cast<int>(std::lround(scene.time().timeSinceLevelLoad))));
}

bool autoplayFinished(Scene& scene) {
    // Without the service nothing was prepared or started, so there is nothing to wait for.
    if (auto* d = scene.findService<AutoplayDirector>()) return d->finished();
    return true;
}

} // namespace ct
