#pragma once
// A camera looks along its object's +z. Screen points are pixels with the origin at the lower
// left of the scene's screen; the viewport is the whole screen.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Viewpoint.h"

#include <optional>

namespace ct {

class Camera final : public Viewpoint {
public:
    bool orthographic = false;
    float orthographicSize = 5; // half the view height in world units
    // Above 0: on a screen too narrow to show this half width at orthographicSize, the view grows
    // taller instead, so the width stays in view (bands above and below, never lost sides).
    float orthographicMinHalfWidth = 0;
    float fieldOfView = 60; // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Color backgroundColor = Color::rgb(0x314d79);
    bool clearColor = true; // false: only depth is cleared (an overlay camera)
    int depth = 0;          // cameras draw in ascending depth
    uint32_t cullingMask = 0xffffffffu;

    // The enabled camera on an active object tagged "MainCamera", first in creation order.
    static Camera* main(Scene& scene);

    float aspect() const;
    // The half view height an orthographic camera shows on the current screen.
    float orthographicHalfHeight() const;
    Mat4 view() const;
    Mat4 projection() const;
    Ray screenPointToRay(Vec2 screen) const override;
    // x, y in pixels; z is the distance in front of the camera (negative: behind it).
    Vec3 worldToScreenPoint(Vec3 world) const;
    // z is the distance in front of the camera.
    Vec3 screenToWorldPoint(Vec3 screen) const;
};

} // namespace ct
