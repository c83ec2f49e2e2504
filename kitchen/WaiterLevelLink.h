#pragma once
#include "platform/core/Component.h"

namespace ct {

// What the kitchen needs of the waiter level it runs inside: the order count, the flag that lets a
// career clock run, and the way back to the dining room. The waiter level controller derives from
// it; the kitchen finds it by type and treats its absence as "stand-alone kitchen".
class WaiterLevelLink : public Component {
public:
    int check_counter = 0;
    bool scn_check = false;
    // Shows the dining room again; called 1 s after the level's last correct order.
    virtual void SceneOne_T() = 0;
};

} // namespace ct
