/*
 * Assembles the boot scene in a fixed order: the UserDataManager component, then the shell
 * objects, the AdController, the CPManager, and the splash last.
 */
#include "scenes/BootScene.h"

#include "ads/AdControllerSetup.h"
#include "ads/CPManagerSetup.h"
#include "platform/core/Scene.h"
#include "scenes/ShellObjects.h"
#include "scenes/WaiterScreens.h"
#include "shell/UserDataManager.h"

namespace ct {

void buildBootScene(Scene& scene) {
    SceneObject& data = scene.createObject("UserDataManager");
    data.addComponent<UserDataManager>();
    buildShellObjects(scene);
    addAdController(scene);
    addCPManager(scene);
    buildSplash(scene);
}

} // namespace ct
