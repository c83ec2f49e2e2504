#pragma once
// The scene's light: one directional light shining along its object's forward (+z) axis, plus an
// ambient light that blends from `groundAmbient` (surfaces facing down) to `skyAmbient` (facing
// up). The first enabled Light on an active object counts; without one the renderer uses these
// defaults with the light coming from above, a little from the left and from the camera's side.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ct {

class Light final : public Component {
public:
    Color color = Color::rgb(0xfff3e2);
    float intensity = 0.6f;
    Color skyAmbient = Color::rgb(0xa4acbd);
    Color groundAmbient = Color::rgb(0x6e6460);

    static Vec3 defaultDirection() { return Vec3{0.35f, -1.0f, 0.6f}.normalized(); }
};

} // namespace ct
