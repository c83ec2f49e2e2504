#include "scenes/GameScenes.h"

#include "platform/core/ClassStatics.h"
#include "platform/core/Scene.h"
#include "platform/scene/SceneList.h"
#include "scenes/BootScene.h"
#include "scenes/KitchenBuilder.h"

namespace ct {

void registerGameScenes(Scene& scene) {
    SceneList& list = SceneList::of(scene);
    list.add("Game_loading1", buildBootScene);
    list.add("Game-tavo", buildGameTavoScene);
    registerKitchenTemplates(scene);
}

// Every class with class-wide fields registers its reset next to them (see ClassStatics).
void resetGameStatics() { ClassStatics::resetAll(); }

} // namespace ct
