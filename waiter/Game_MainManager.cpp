/*
 * Runs a waiter level from its start board to the scene load that ends it. The start step resets
 * the routes and reads the time limit; closing the start board sets checktimer, which lets the
 * per-frame step count down and accept the pause keys. Showing or hiding scene1 also stops or
 * resumes the countdown. Whatever ends the level goes through endLevel, while the menu and replay
 * buttons leave by a fade.
 */
#include "waiter/Game_MainManager.h"

#include "ads/AdController.h"
#include "kitchen/MainGameController.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneList.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/StoreService.h"
#include "shell/GameKeys.h"
#include "shell/Initiate.h"
#include "shell/Manager_sound.h"
#include "waiter/WaiterLevels.h"
#include "waiter/playerController.h"

#include <fmt/format.h>

#include <cmath>

namespace ct {

namespace {
void setShown(const Weak<SceneObject>& o, bool on) {
    if (SceneObject* s = o.get()) s->setActive(on);
}
bool shownInHierarchy(const Weak<SceneObject>& o) {
    SceneObject* s = o.get();
    return s && s->activeInHierarchy();
}
} // namespace

// Zero or less reads 00:00. Minutes are not carried into hours, so 3600 s reads 60:00.
std::string Game_MainManager::formatCountdown(float seconds) {
    // Whole seconds rounded up, so 59.6 s reads 01:00 and the last second reads 00:01.
    int s = seconds > 0 ? static_cast<int>(std::ceil(seconds)) : 0;
    return fmt::format("{:02}:{:02}", s / 60, s % 60);
}

void Game_MainManager::onStarted() {
    SettingsStore& store = SettingsStore::of(scene());
    // Each route key goes back to its first order point, for example 3 for level 2, whose route is
    // 3, 8.
    for (int n = 1; n <= waiter::kLevels; ++n) store.setInt(waiter::routeKey(n), waiter::route(n).front());
    scene().service<StoreService>().saveNow();
    int n = GameKeys::of(scene()).getInt("selected");
    // The stored limit is multiplied by the time scale in force at this moment.
    timer = store.getFloat(fmt::format("level{}time", n)) * scene().timeScale();
    // The limit shows while the start board is up; the countdown takes over once it is closed.
    if (ui::Text* t = timecontainer.get()) t->text = formatCountdown(timer);
    showBoard(0);
}

void Game_MainManager::onUpdate() {
    Input& in = Input::of(scene());
    // The back key and P pause the running level; in the kitchen half too, which has no pause
    // menu of its own inside a waiter level.
    if (checktimer && m_endedWith == 0 && !shownInHierarchy(startboard) &&
        (in.getKeyDown(Key::Escape) || in.getKeyDown(Key::P))) {
        if (shownInHierarchy(pasuepanel)) Btn_resume();
        else Btn_pause();
    }
    if (checktimer) gametimeBar();
}

void Game_MainManager::gametimeBar() {
    if (!shownInHierarchy(scene1)) return; // the kitchen is shown: the countdown stands still
    timer -= static_cast<float>(time().deltaTime);
    if (ui::Text* t = timecontainer.get()) t->text = formatCountdown(timer);
    // Stays true on later frames until the new scene takes over; endLevel ignores the repeats.
    if (timer <= 0) endLevel(6);
}

void Game_MainManager::endLevel(int buildIndex) {
    // The first result stands, so a countdown running out cannot replace a completed level.
    if (m_endedWith != 0) return;
    m_endedWith = buildIndex;
    log().infof("Waiter level {} ends: loading build index {}", GameKeys::of(scene()).getInt("selected"), buildIndex);
    SceneList::of(scene()).load(buildIndex);
}

void Game_MainManager::showBoard(int i) {
    if (i < 0 || static_cast<size_t>(i) >= texts.size()) return;
    if (ui::Text* t = boardtxt.get()) t->text = texts[static_cast<size_t>(i)];
}

void Game_MainManager::SceneTwo_T() { startRoutine(WaitForScene()); }

// The countdown runs on through the first wait and stops at the swap, since gametimeBar checks
// scene1. The kitchen is shown before its controller is asked for the tutorial.
Routine Game_MainManager::WaitForScene() {
    co_await waitSeconds(1.0);
    setShown(scene1, false);
    setShown(arow, false);
    setShown(scene2, true);
    co_await waitSeconds(1.0);
    if (auto* kitchen = scene().findObjectOfType<MainGameController>()) kitchen->tutorial();
    scn_check = true;
}

// Showing scene1 also restarts the countdown. The arrow that WaitForScene hid stays hidden here.
void Game_MainManager::SceneOne_T() {
    setShown(scene1, true);
    setShown(scene2, false);
    if (playerController* p = dining.get(); p && p->points.size() > waiter::kPickupPoint)
        setShown(p->points[waiter::kPickupPoint], true);
    showBoard(2);
    // Zero alpha makes the pad's image invisible while its object stays active.
    if (SceneObject* pad = touchpadimg.get())
        if (auto* img = pad->getComponent<ui::Image>()) img->color = Color(1, 1, 1, 0);
}

void Game_MainManager::doneStartBoardBtn() {
    checktimer = true;
    scene().setTimeScale(1);
    setShown(startboard, false);
}

// The countdown uses scaled time, so a scale of 0 freezes it without touching checktimer.
void Game_MainManager::Btn_pause() {
    clickSound();
    setShown(pasuepanel, true);
    scene().setTimeScale(0);
    if (AdController* ads = AdController::Instance.get()) ads->ShowInterstitialAds();
}

void Game_MainManager::Btn_resume() {
    // The scale returns to 1, not to a remembered value.
    scene().setTimeScale(1);
    clickSound();
    setShown(pasuepanel, false);
}

void Game_MainManager::Btn_menu() {
    // The pause panel sets the scale to 0, so it is restored before the fade begins; Btn_replay
    // does the same.
    scene().setTimeScale(1);
    clickSound();
    fadeTo("Game_menu");
}

void Game_MainManager::Btn_replay() {
    scene().setTimeScale(1);
    clickSound();
    fadeTo("Game_loading");
}

void Game_MainManager::clickSound() {
    if (SceneObject* o = scene().find("Manager_sound"))
        if (auto* s = o->getComponent<Manager_sound>()) s->ButtonSoundClip();
}

void Game_MainManager::fadeTo(const std::string& sceneName) {
    Initiate::Fade(scene(), sceneName, Color(0, 0, 0, 1), 3);
}

} // namespace ct
