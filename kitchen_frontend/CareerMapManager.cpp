/*
 * Runs the career map: it loads the player's progress, slides the strip of level buttons from page
 * to page and turns taps into scene changes. A tapped level puts its parameters into the settings
 * store, from which the kitchen reads them after the load. canTap links these steps: a tap on a
 * level, Next or Prev closes it, and the end of a slide opens it.
 */
#include "kitchen_frontend/CareerMapManager.h"

#include "kitchen_frontend/ButtonTaps.h"
#include "kitchen_frontend/CareerLevelSetup.h"
#include "platform/app/App.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/SceneList.h"
#include "platform/store/SettingsStore.h"
#include "shell/GameKeys.h"

#include <fmt/format.h>

namespace ct {

void CareerMapManager::onCreated() {
    canTap = true;
    userLevelAdvance = GameKeys::of(scene()).getInt("userLevelAdvance");
}

void CareerMapManager::onStarted() {
    Application::of(scene()).setSleepTimeout(SleepTimeout::NeverSleep);
    // A progress of 8 to 15 opens one page along and 16 to 23 two pages along, in a single slide;
    // any other value leaves the strip where it is.
    if (userLevelAdvance >= 8 && userLevelAdvance <= 15) {
        currentHolderIndex += 1;
        startRoutine(startHolderTransition(1, 10, transitionAmount));
    } else if (userLevelAdvance >= 16 && userLevelAdvance <= 23) {
        currentHolderIndex += 2;
        startRoutine(startHolderTransition(1, 10, 2 * transitionAmount));
    }
}

Routine CareerMapManager::startHolderTransition(int direction, float speed, float amount) {
    // Both ends derive from masterHolderX rather than from the strip's position. From 0 with an
    // amount of 10, direction 1 ends at -10 and direction -1 at 10.
    const float from = masterHolderX, to = masterHolderX - amount * static_cast<float>(direction);
    float t = 0;
    // Speed is the inverse of the duration: 10 takes about 0.1 s, 2.5 about 0.4 s.
    while (t < 1) {
        t += time().deltaTime * speed;
        if (SceneObject* strip = masterHolder.get()) {
            Vec3 p = strip->transform().position();
            strip->transform().setPosition({smoothStep(from, to, t), p.y, p.z});
        }
        co_await nextFrame();
    }
    // Stored only when the slide is over, so one slide must finish before the next begins or both
    // would start from the same place.
    masterHolderX = to;
    canTap = true;
}

void CareerMapManager::play() {
    if (auto* src = object().getComponent<AudioSource>()) src->playIfSilent(menuTap);
}

void CareerMapManager::onUpdate() {
    if (!canTap) return;
    SceneObject* hit = taps::tapped(scene());
    if (!hit) return;
    log().info(hit->name());
    if (hit->tag() == "levelSelectionItem") {
        // Nothing on this path opens the gate again, as it ends in a scene load.
        canTap = false;
        play();
        startRoutine(levelTapped(hit));
    } else if (hit->name() == "Next") {
        if (currentHolderIndex >= totalButtonHolders) return;
        play();
        // The bounce gets no gate pointer because the slide reopens canTap itself; with two
        // routines writing it, taps could return in mid-slide.
        startRoutine(taps::animateButton(hit, buttonAnimationSpeed, nullptr));
        canTap = false;
        currentHolderIndex += 1;
        startRoutine(startHolderTransition(1, 2.5f, transitionAmount));
    } else if (hit->name() == "Prev") {
        // Pages count from 1, so on the first page Prev does nothing, not even a sound.
        if (currentHolderIndex < 2) return;
        play();
        startRoutine(taps::animateButton(hit, buttonAnimationSpeed, nullptr));
        canTap = false;
        currentHolderIndex -= 1;
        startRoutine(startHolderTransition(-1, 2.5f, transitionAmount));
    } else if (hit->name() == "BackButton") {
        play();
        startRoutine(backTapped(hit));
    }
}

void CareerMapManager::writeLevel(const CareerLevelSetup& level) {
    SettingsStore& s = SettingsStore::of(scene());
    s.setString("gameMode", "CAREER");
    s.setInt("careerLevelID", level.levelID);
    s.setInt("careerPrize", level.levelPrize);
    s.setInt("careerGoalBallance", level.careerGoalBallance);
    s.setInt("careerAvailableTime", level.careerAvailableTime);
    // Three products store a count of 3 and the entries careerProduct_0 to careerProduct_2.
    s.setInt("availableProducts", static_cast<int>(level.availableProducts.size()));
    // Only this level's entries are written; higher ones left by a longer list stay behind, and
    // the kitchen reads no further than the count above.
    for (size_t i = 0; i < level.availableProducts.size(); ++i)
        s.setInt(fmt::format("careerProduct_{}", i), level.availableProducts[i]);
    s.setInt("canUseCandy", level.canUseCandy ? 1 : 0);
}

Routine CareerMapManager::levelTapped(Weak<SceneObject> button) {
    startRoutine(taps::animateButton(button, buttonAnimationSpeed, nullptr));
    // Written before the wait, so the store is complete by the time the kitchen loads. A button
    // without a CareerLevelSetup leaves the earlier values in place.
    if (SceneObject* b = button.get())
        if (auto* level = b->getComponent<CareerLevelSetup>()) writeLevel(*level);
    co_await waitSeconds(0.25);
    SceneList::of(scene()).load("Game-tavo");
}

// Stores nothing, and waits a full second before the menu loads, against a quarter for a level.
Routine CareerMapManager::backTapped(Weak<SceneObject> button) {
    startRoutine(taps::animateButton(button, buttonAnimationSpeed, nullptr));
    co_await waitSeconds(1);
    SceneList::of(scene()).load("Menu-tavo");
}

} // namespace ct
