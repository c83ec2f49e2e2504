#pragma once
// What picking needs of a camera: a component that turns screen points into world rays. The
// render room's Camera is the one there is; physics picks through it by this interface, so the
// collision rooms do not depend on the renderer.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ct {

class Scene;

class Viewpoint : public Component {
public:
    // Screen points are pixels with the origin at the lower left of the scene's screen.
    virtual Ray screenPointToRay(Vec2 screen) const = 0;
    // The enabled viewpoint on an active object tagged "MainCamera", first in creation order.
    static Viewpoint* main(Scene& scene);
};

} // namespace ct
