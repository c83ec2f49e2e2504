#include "scenes/GameScenes.h"

#include "ads/AdController.h"
#include "ads/CPManager.h"
#include "kitchen/CandyController.h"
#include "kitchen/CoffeeMakerController.h"
#include "kitchen/GrillController.h"
#include "kitchen/IngredientsController.h"
#include "kitchen/MainGameController.h"
#include "kitchen/PlateController.h"
#include "kitchen/SideRequestsController.h"
#include "platform/core/Scene.h"
#include "platform/scene/SceneList.h"
#include "scenes/BootScene.h"
#include "scenes/KitchenBuilder.h"
#include "shell/Manager_Music.h"
#include "shell/Manager_popup.h"
#include "shell/Manager_sound.h"
#include "shell/UserDataManager.h"

namespace ct {

void registerGameScenes(Scene& scene) {
    SceneList& list = SceneList::of(scene);
    list.add("Game_loading1", buildBootScene);
    list.add("Game-tavo", buildGameTavoScene);
    registerKitchenTemplates(scene);
}

void resetGameStatics() {
    UserDataManager::resetStatics();
    Manager_Music::resetStatics();
    Manager_sound::resetStatics();
    Manager_popup::resetStatics();
    MainGameController::resetStatics();
    GrillController::resetStatics();
    CoffeeMakerController::resetStatics();
    SideRequestsController::resetStatics();
    CandyController::resetStatics();
    IngredientsController::resetStatics();
    PlateController::resetStatics();
    AdController::resetStatics();
    CPManager::resetStatics();
}

} // namespace ct
