#pragma once
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace ct {

class Game_MainManager;
class playerController;

// A zone of the dining room: a trigger volume whose own tag says what the waiter's entering or
// leaving does ("point", "making", "pickup", "drop1".."drop10", "drop", "back", "counter").
// Only a collider on an object tagged "Player" counts. The route state lives in the settings store.
class pointcollide final : public Component {
public:
    // The level's controllers, set by the scene builder.
    Weak<playerController> dining;
    Weak<Game_MainManager> manager;

    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

private:
    void routeStep();
};

} // namespace ct
