/*
 * Reacts to the player walking into and out of tagged trigger zones, with the zone's own tag
 * choosing the response. Most responses show or hide buttons on the player controller, while
 * others call the level manager. A "point" zone instead advances a saved route by one stop, and at
 * the last stop reveals the kitchen point and opens a board. Both controllers are weak handles, so
 * each is checked before use and a missing one skips its part.
 */
#include "waiter/pointcollide.h"

#include "platform/physics/Physics.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/StoreService.h"
#include "shell/GameKeys.h"
#include "waiter/Arrow.h"
#include "waiter/Game_MainManager.h"
#include "waiter/WaiterLevels.h"
#include "waiter/playerController.h"

#include <string>

namespace ct {

namespace {
void setShown(const Weak<SceneObject>& o, bool on) {
    if (SceneObject* s = o.get()) s->setActive(on);
}
// k for "drop1".."drop10", else 0.
int dropNumber(const std::string& tag) {
    // Whole tags are compared, so "drop10" never matches as "drop1", and plain "drop" gives 0.
    for (int k = 1; k <= waiter::kTables; ++k)
        if (tag == "drop" + std::to_string(k)) return k;
    return 0;
}
} // namespace

void pointcollide::onTriggerEnter(Collider& other) {
    if (!other.object().compareTag("Player")) return;
    playerController* p = dining.get();
    const std::string& tag = object().tag();
    if (tag == "point") {
        routeStep();
    } else if (tag == "making") {
        log().info("makeup");
        if (p) playerController::hideAll(p->points);
        if (Game_MainManager* m = manager.get()) m->SceneTwo_T();
    } else if (tag == "pickup") {
        log().info("pickup");
        if (p) setShown(p->pickupBtn, true);
    } else if (int k = dropNumber(tag); k > 0) {
        // Tags count from 1 but the buttons from 0: "drop3" uses dropBtns[2].
        if (p && static_cast<size_t>(k - 1) < p->dropBtns.size()) {
            setShown(p->dropBtns[static_cast<size_t>(k - 1)], true);
            p->pt = &object();
        }
    } else if (tag == "back") {
        if (p) setShown(p->dropTrayBtn, true);
    } else if (tag == "counter") {
        if (Game_MainManager* m = manager.get()) m->endLevel(5);
    }
}

void pointcollide::onTriggerExit(Collider& other) {
    if (!other.object().compareTag("Player")) return;
    playerController* p = dining.get();
    if (!p) return;
    const std::string& tag = object().tag();
    if (tag == "drop") setShown(p->dropBtn, false);
    else if (dropNumber(tag) > 0) playerController::hideAll(p->dropBtns);
}

void pointcollide::routeStep() {
    SettingsStore& store = SettingsStore::of(scene());
    int n = GameKeys::of(scene()).getInt("selected");
    const std::vector<int>& r = waiter::route(n);
    playerController* p = dining.get();
    if (r.empty() || !p) return;
    int c = store.getInt(waiter::routeKey(n));
    for (size_t i = 0; i < r.size(); ++i) {
        // The first match wins, so a stop repeated within a route would never get past its first
        // occurrence. A stored value not on the route changes nothing.
        if (c != r[i]) continue;
        if (i + 1 < r.size()) {
            // With route {4, 7, 2} and 7 stored, i is 1 and 2 is stored. The save must follow this
            // write to include it.
            store.setInt(waiter::routeKey(n), r[i + 1]);
            scene().service<StoreService>().saveNow();
            p->xyz();
            p->pointscreation();
        } else {
            // The stored stop stays at the last one, so entering again repeats this branch.
            playerController::hideAll(p->points);
            if (p->points.size() > waiter::kKitchenPoint) {
                setShown(p->points[waiter::kKitchenPoint], true);
                p->aimArrow(p->points[waiter::kKitchenPoint]);
            }
            p->xyz();
            if (Game_MainManager* m = manager.get()) m->showBoard(1);
        }
        return;
    }
}

} // namespace ct
