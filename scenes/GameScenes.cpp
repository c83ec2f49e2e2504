#include "scenes/GameScenes.h"

#include "platform/core/ClassStatics.h"
#include "platform/core/Scene.h"
#include "platform/scene/SceneList.h"
#include "scenes/BootScene.h"
#include "scenes/GameDemoScene.h"
#include "scenes/KitchenBuilder.h"
#include "scenes/KitchenFrontendScenes.h"
#include "scenes/WaiterScreens.h"

namespace ct {

void registerGameScenes(Scene& scene) {
    // The indices are a contract (the end screens are loaded by index 5 and 6). A scene whose
    // builder is not in this build yet holds its name and index; loading it is refused and logged.
    SceneList& list = SceneList::of(scene);
    list.add("Game_loading1", buildBootScene);
    list.add("Game_menu", buildGameMenuScene);
    list.add("Game_selection", buildGameSelectionScene);
    list.add("Game_loading", buildGameLoadingScene);
    list.add("Game_Demo", buildGameDemoScene);
    list.add("Game_complete", buildGameCompleteScene);
    list.add("Game_failed", buildGameFailedScene);
    list.add("Menu-tavo", buildMenuTavoScene);
    list.add("LevelSelection-tavo", buildLevelSelectionTavoScene);
    list.add("Shop-tavo", buildShopTavoScene);
    list.add("BuyCoinPack-tavo", buildBuyCoinPackTavoScene);
    list.add("Game-tavo", buildGameTavoScene);
    registerKitchenTemplates(scene);
}

// Every class with class-wide fields registers its reset next to them (see ClassStatics).
void resetGameStatics() { ClassStatics::resetAll(); }

} // namespace ct
