/*
 * Waits, then loads the level scene in the background, staying suspended until the load is done.
 */
#include "shell/Game_loading.h"

#include "platform/scene/SceneList.h"

namespace ct {

Routine Game_loading::loadLevel() {
    co_await waitSeconds(kWaitSeconds);
    auto load = SceneList::of(scene()).loadInBackground("Game_Demo");
    co_await waitFor(load);
}

} // namespace ct
