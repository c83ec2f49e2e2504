#include "scenes/GameScenes.h"

#include "ads/AdController.h"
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
#include "scenes/WaiterScreens.h"
#include "shell/Manager_Music.h"
#include "shell/Manager_popup.h"
#include "shell/Manager_sound.h"
#include "shell/UserDataManager.h"

namespace ct {

void registerGameScenes(Scene& scene) {
    // The indices are a contract (the end screens are loaded by index 5 and 6). A scene whose
    // builder is not in this build yet holds its name and index; loading it is refused and logged.
    SceneList& list = SceneList::of(scene);
    list.add("Game_loading1", buildBootScene);
    list.add("Game_menu", buildGameMenuScene);
    list.add("Game_selection", buildGameSelectionScene);
    list.add("Game_loading", buildGameLoadingScene);
    list.reserve("Game_Demo");
    list.add("Game_complete", buildGameCompleteScene);
    list.add("Game_failed", buildGameFailedScene);
    list.reserve("Menu-tavo");
    list.reserve("LevelSelection-tavo");
    list.reserve("Shop-tavo");
    list.reserve("BuyCoinPack-tavo");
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
}

} // namespace ct
