#include "app/Autoplay.h"

#include "app/KitchenAutoplayer.h"
#include "kitchen/MainGameController.h"
#include "platform/core/Scene.h"
#include "platform/scene/SceneList.h"

#include <cmath>
#include <fmt/format.h>

namespace ct {

Result<> startAutoplay(Scene& scene) {
    const std::string& active = SceneList::of(scene).activeName();
    if (active == "Game-tavo") {
        if (!scene.findObjectOfType<MainGameController>()) {
            return Error{"scene \"Game-tavo\" has no kitchen level controller to play against"};
        }
        if (scene.findObjectOfType<KitchenAutoplayer>()) return {};
        scene.createObject("KitchenAutoplayer").addComponent<KitchenAutoplayer>();
        scene.log().info("Autoplay: playing the kitchen");
        return {};
    }
    return Error{"no built-in player for scene \"" + active + "\""};
}

std::string levelSummary(Scene& scene) {
    const std::string& active = SceneList::of(scene).activeName();
    auto* game = scene.findObjectOfType<MainGameController>();
    if (!game) return "Summary: scene \"" + active + "\" has no level, so nothing was played.";
    return fmt::format("Summary of {}: {} orders served, ${} made (goal ${}), {} customers lost, {} of game time.",
                       active, game->ordersServed, MainGameController::totalMoneyMade,
                       MainGameController::requiredBalance, game->customersLost,
                       MainGameController::formatClock(static_cast<int>(std::lround(scene.time().timeSinceLevelLoad))));
}

bool autoplayFinished(Scene& scene) {
    auto* player = scene.findObjectOfType<KitchenAutoplayer>();
    return !player || player->finished();
}

} // namespace ct
