#pragma once
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <vector>

namespace ct {

class Arrow;
class Game_MainManager;

// The dining-room side of a waiter level: the route's order points, the drop zones, the tray, the
// service buttons and the menu-card effect. Zones (pointcollide) and buttons call in; the level
// number is read from "selected" at every call.
class playerController final : public Component {
public:
    Weak<SceneObject> orderlist;
    Weak<SceneObject> player;              // carries an Animator with the bool "pickup"
    std::vector<Weak<SceneObject>> points; // 0-9 order points, 10 kitchen zone, 11 pickup zone
    std::vector<Weak<SceneObject>> drop;   // drop zones at tables 0-9
    Weak<SceneObject> Tray;
    Weak<SceneObject> pickupBtn;
    Weak<SceneObject> dropBtn;
    std::vector<std::vector<int>> L; // L[N - 1] is the order list of level N (L1 ... L15)
    Weak<SceneObject> pt;
    std::vector<Weak<SceneObject>> dropBtns;
    std::vector<Weak<SceneObject>> TrayDrop;
    int counter_check = 0;
    Weak<SceneObject> backPoint;
    Weak<SceneObject> counterPoint;
    Weak<SceneObject> dropTrayBtn;
    std::vector<Weak<SceneObject>> red_deal;
    Weak<SceneObject> menucard;
    std::vector<Weak<SceneObject>> tray_itemss;

    // Scene references our code needs beside the given fields: the arrow and the level controller.
    Weak<Arrow> arrow;
    Weak<Game_MainManager> manager;

    playerController();

    void pointscreation();
    void xyz();
    void order_listing();
    void pickup();
    void dropDeal(int a);
    void droptray();
    // Aims the guidance arrow at `target`, shown or hidden.
    void aimArrow(const Weak<SceneObject>& target);
    // Hides every element of a list.
    static void hideAll(const std::vector<Weak<SceneObject>>& list);

protected:
    void onStarted() override;

private:
    Routine startingcall();
    Routine reddealbox();
    Routine showOrderList();
    int level() const;
};

} // namespace ct
