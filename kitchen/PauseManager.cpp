#include "kitchen/PauseManager.h"

#include "kitchen/MainGameController.h"
#include "platform/audio/Audio.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/scene/SceneList.h"

namespace ct {

void PauseManager::onCreated() {
    scene().setTimeScale(1);
    if (SceneObject* p = pausePlane.get()) p->setActive(false);
}

void PauseManager::onUpdate() {
    touchManager();
    // Once the level has finished the end panel's buttons are the way out: the keys would only
    // put the pause panel over it (they can still resume a pause that was already open).
    const bool canToggle = !MainGameController::gameIsFinished || currentPage == Page::PAUSE;
    if (canToggle && (Input::of(scene()).getKeyDown(Key::P) || Input::of(scene()).getKeyUp(Key::Escape))) toggle();
    if (Input::of(scene()).getKeyDown(Key::R)) {
        restoreBeforeLeaving();
        SceneList::of(scene()).reload();
    }
}

void PauseManager::onApplicationPause(bool paused) {
    if (paused && currentPage == Page::PLAY && !MainGameController::gameIsFinished) PauseGame();
}

// The end-panel buttons and R leave without touching the time scale while the game runs; left
// paused, the next scene would start silent, and frozen unless it resets the time scale itself.
void PauseManager::restoreBeforeLeaving() {
    if (currentPage == Page::PAUSE) UnPauseGame();
}

void PauseManager::toggle() {
    if (currentPage == Page::PAUSE) UnPauseGame();
    else PauseGame();
}

void PauseManager::touchManager() {
    if (!Input::of(scene()).getMouseButtonUp(0)) return;
    auto hit = physics::pickFromMainCamera(scene(), Input::of(scene()).mousePosition);
    if (!hit || !hit->object) return;
    const std::string& name = hit->object->name();
    if (name == "PauseBtn") {
        if (!MainGameController::gameIsFinished) toggle();
    } else if (name == "Btn-Resume") {
        toggle();
    } else if (name == "Btn-Restart") {
        UnPauseGame();
        SceneList::of(scene()).reload();
    } else if (name == "Btn-Menu") {
        UnPauseGame();
        SceneList::of(scene()).load("Menu-tavo");
    } else if (name == "End-Next") {
        restoreBeforeLeaving();
        SceneList::of(scene()).load("LevelSelection-tavo");
    } else if (name == "End-Menu") {
        restoreBeforeLeaving();
        SceneList::of(scene()).load("Menu-tavo");
    } else if (name == "End-Restart") {
        restoreBeforeLeaving();
        SceneList::of(scene()).reload();
    }
}

void PauseManager::PauseGame() {
    log().info("Game in Paused...");
    savedTimeScale = scene().timeScale();
    scene().setTimeScale(0);
    setGlobalVolume(scene(), 0);
    if (SceneObject* p = pausePlane.get()) p->setActive(true);
    currentPage = Page::PAUSE;
}

void PauseManager::UnPauseGame() {
    log().info("Unpause");
    scene().setTimeScale(savedTimeScale);
    setGlobalVolume(scene(), 1);
    if (SceneObject* p = pausePlane.get()) p->setActive(false);
    currentPage = Page::PLAY;
}

} // namespace ct
