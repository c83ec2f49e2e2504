#include "scenes/GameScenes.h"

#include "platform/core/Scene.h"
#include "platform/scene/SceneList.h"
#include "scenes/BootScene.h"
#include "shell/UserDataManager.h"

namespace ct {

void registerGameScenes(Scene& scene) {
    SceneList& list = scene.scenes();
    list.add("Game_loading1", buildBootScene);
}

void resetGameStatics() { UserDataManager::resetStatics(); }

} // namespace ct
