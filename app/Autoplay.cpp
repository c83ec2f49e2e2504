#include "app/Autoplay.h"

#include "app/KitchenAutoplayer.h"
#include "kitchen/MainGameController.h"
#include "platform/core/Scene.h"
#include "platform/scene/SceneList.h"

namespace ct {

bool startAutoplay(Scene& scene, std::string& error) {
    const std::string& active = SceneList::of(scene).activeName();
    if (active == "Game-tavo") {
        if (!scene.findObjectOfType<MainGameController>()) {
            error = "scene \"Game-tavo\" has no kitchen level controller to play against";
            return false;
        }
        if (scene.findObjectOfType<KitchenAutoplayer>()) return true;
        scene.createObject("KitchenAutoplayer").addComponent<KitchenAutoplayer>();
        scene.log().info("Autoplay: playing the kitchen");
        return true;
    }
    error = "no built-in player for scene \"" + active + "\"";
    return false;
}

bool autoplayFinished(Scene& scene) {
    auto* player = scene.findObjectOfType<KitchenAutoplayer>();
    return !player || player->finished();
}

} // namespace ct
