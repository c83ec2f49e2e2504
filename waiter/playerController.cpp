/*
 * Moves the dining room through its service steps by showing and hiding zones, buttons and tray
 * items. pointscreation opens the order point named by the stored route key, pickup opens the
 * level's drop zones, dropDeal counts deliveries until the way back opens, and droptray leads on
 * to the counter. The arrow and the message board are updated along the way.
 */
#include "waiter/playerController.h"

#include "platform/anim/Animation.h"
#include "platform/store/SettingsStore.h"
#include "shell/GameKeys.h"
#include "waiter/Arrow.h"
#include "waiter/Game_MainManager.h"
#include "waiter/WaiterLevels.h"

namespace ct {

namespace {
void setShown(const Weak<SceneObject>& o, bool on) {
    if (SceneObject* s = o.get()) s->setActive(on);
}
void setPickup(const Weak<SceneObject>& player, bool on) {
    if (SceneObject* p = player.get())
        if (auto* a = p->getComponentInChildren<Animator>(true)) a->setBool("pickup", on);
}
} // namespace

playerController::playerController() {
    // Pushed in level order, so level n is found at L[n - 1].
    for (int n = 1; n <= waiter::kLevels; ++n) L.push_back(waiter::orderList(n));
}

int playerController::level() const { return GameKeys::of(scene()).getInt("selected"); }

void playerController::hideAll(const std::vector<Weak<SceneObject>>& list) {
    for (const auto& o : list) setShown(o, false);
}

void playerController::aimArrow(const Weak<SceneObject>& target) {
    if (Arrow* a = arrow.get()) a->Target = target;
}

void playerController::onStarted() {
    // Done here as well because pointscreation returns before hiding anything when the selected
    // number is not a level.
    hideAll(points);
    pointscreation();
}

void playerController::pointscreation() {
    int n = level();
    if (!waiter::isLevel(n)) return;
    hideAll(points);
    int k = SettingsStore::of(scene()).getInt(waiter::routeKey(n));
    // A stored value outside the list leaves all points hidden and the arrow on its former target.
    if (k < 0 || static_cast<size_t>(k) >= points.size()) return;
    setShown(points[static_cast<size_t>(k)], true);
    aimArrow(points[static_cast<size_t>(k)]);
}

void playerController::xyz() { startRoutine(startingcall()); }

Routine playerController::startingcall() {
    setShown(menucard, true);
    // Started as a routine of its own, since it never ends and waiting for it would keep the menu
    // card up.
    startRoutine(reddealbox());
    co_await waitSeconds(2.5);
    setShown(menucard, false);
}

Routine playerController::reddealbox() {
    // One cycle per call of xyz; each repeats every 0.2 s for the life of the scene.
    for (;;) {
        co_await waitSeconds(0.2);
        hideAll(red_deal);
        // The wait at the top of the loop still runs on an empty list, so this does not spin.
        if (red_deal.empty()) continue;
        setShown(red_deal[static_cast<size_t>(random().range(0, static_cast<int>(red_deal.size())))], true);
    }
}

void playerController::order_listing() { startRoutine(showOrderList()); }

Routine playerController::showOrderList() {
    setShown(orderlist, true);
    co_await waitSeconds(0.5);
    setShown(orderlist, false);
}

void playerController::pickup() {
    // Closes the pickup zone too, as it is one of the points.
    hideAll(points);
    setShown(Tray, true);
    setPickup(player, true);
    setShown(pickupBtn, false);
    int n = level();
    if (!waiter::isLevel(n)) return;
    // Level 2 lists 3 and 8, so drop[3] and drop[8] open together.
    for (int i : L[static_cast<size_t>(n - 1)])
        if (static_cast<size_t>(i) < drop.size()) setShown(drop[static_cast<size_t>(i)], true);
}

void playerController::dropDeal(int a) {
    // Counts every call, even one whose index matches no TrayDrop entry.
    counter_check += 1;
    log().info("drop items");
    if (a >= 0 && static_cast<size_t>(a) < TrayDrop.size()) setShown(TrayDrop[static_cast<size_t>(a)], true);
    hideAll(dropBtns);
    setShown(pt, false);

    int n = level();
    // The way back opens only on the drop that makes the count exactly equal. Levels 1 and 2 need
    // 1 and 2 drops; levels 3 to 5 use their own quota, and from 6 on the quota of level 6
    // applies.
    if (n == 1 && counter_check == 1) {
        hideAll(tray_itemss);
        setShown(backPoint, true);
        if (Game_MainManager* m = manager.get()) setShown(m->arow, true);
    } else if (n == 2 && counter_check == 2) {
        hideAll(tray_itemss);
        setShown(backPoint, true);
    } else if (n >= 3 && counter_check == waiter::ordersOf(n >= 6 ? 6 : n)) {
        log().info("go to counter");
        hideAll(tray_itemss);
        setShown(backPoint, true);
    } else {
        // With drops still to make, the arrow and the board stay as they are.
        return;
    }
    aimArrow(backPoint);
    if (Game_MainManager* m = manager.get()) m->showBoard(3);
}

void playerController::droptray() {
    setShown(Tray, false);
    setShown(backPoint, false);
    setShown(dropTrayBtn, false);
    setShown(counterPoint, true);
    if (Game_MainManager* m = manager.get()) m->showBoard(4);
    // The target moves to the counter because backPoint has just been hidden.
    aimArrow(counterPoint);
    setPickup(player, false);
}

} // namespace ct
