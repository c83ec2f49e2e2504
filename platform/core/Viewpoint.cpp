#include "platform/core/Viewpoint.h"

#include "platform/core/Scene.h"

namespace ct {

Viewpoint* Viewpoint::main(Scene& scene) {
    for (SceneObject* o : scene.findAllWithTag("MainCamera"))
        for (Viewpoint* v : o->getComponents<Viewpoint>())
            if (v->enabled()) return v;
    return nullptr;
}

} // namespace ct
