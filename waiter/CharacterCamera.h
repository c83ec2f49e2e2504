#pragma once
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

#include <cstdint>
#include <vector>

namespace ct {

// The waiter's follow camera: behind and above the waiter at the fixed tilt `Angle`, turning
// with him (a smooth-damped yaw over `smooth` seconds), pulled in when something on a layer of
// lineOfSightMask blocks the view; `Switch` = k >= 1 holds it at fixed viewpoint k instead.
class CharacterCamera final : public Component {
public:
    Weak<SceneObject> target;
    float smooth = 0.3f;
    float distance = 5;
    float height = 1;
    float Angle = 20;
    std::vector<Weak<SceneObject>> cameraSwitchView;
    uint32_t lineOfSightMask = 0;
    float yVelocity = 0;
    int Switch = 0;

    // How far behind the pivot the camera may stand along `direction`.
    float AdjustLineOfSight(Vec3 pivot, Vec3 direction);

protected:
    void onUpdate() override;
};

// A follow camera with height and rotation damping, in the late per-frame step.
class SmoothFollow final : public Component {
public:
    Weak<SceneObject> target;
    float distance = 10;
    float height = 5;
    float heightDamping = 2;
    float rotationDamping = 3;

protected:
    void onLateUpdate() override;
};

namespace camera_math {
// The signed shortest turn from a to b in degrees, in (-180, 180].
float deltaAngle(float a, float b);
// Critically damped approach of `target` with no speed limit; never overshoots.
float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt);
float lerpAngle(float a, float b, float t);
} // namespace camera_math

} // namespace ct
