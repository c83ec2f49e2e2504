/*
 * Picks the camera for screen picking: the callback returns false at the first enabled Viewpoint,
 * so no later object replaces it.
 */
#include "platform/core/Viewpoint.h"

#include "platform/core/Scene.h"

namespace ct {

Viewpoint* Viewpoint::main(Scene& scene) {
    Viewpoint* found = nullptr;
    scene.forEachWithTag("MainCamera", [&found](SceneObject& o) {
        for (const auto& c : o.components())
            if (auto* v = dynamic_cast<Viewpoint*>(c.get()); v && v->enabled()) {
                found = v;
                return false;
            }
        return true;
    });
    return found;
}

} // namespace ct
