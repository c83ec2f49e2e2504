/*
 * Places two kinds of camera from a target's transform and the frame time. CharacterCamera watches
 * an inactive target from where it stands, holds a fixed view, or orbits behind the target at a
 * damped yaw with a ray limiting the distance. SmoothFollow damps yaw and height separately, then
 * looks at the target. Without a target neither one moves.
 */
#include "waiter/CharacterCamera.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>

namespace ct {

// fmod leaves a value between -360 and 360, so one turn of correction is enough: 350 to 10 gives
// -340, then 20. A half turn comes out as +180 from either side.
float camera_math::deltaAngle(float a, float b) {
    float d = std::fmod(b - a, 360.0f);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

// The target is restated as current plus the shortest turn, so 350 to 10 damps toward 370 instead
// of back through 340 degrees.
float camera_math::smoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt) {
    return smoothDamp(current, current + deltaAngle(current, target), velocity, smoothTime, dt);
}

float camera_math::lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * std::clamp(t, 0.0f, 1.0f); }

namespace {
Quat nlerp(Quat a, Quat b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // The shorter way round: q and -q are the same rotation.
    if (a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0) b = {-b.x, -b.y, -b.z, -b.w};
    // Blending the components shortens the quaternion, so it is normalized before it serves as a
    // rotation.
    Quat q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    return q.normalized();
}
} // namespace

float CharacterCamera::AdjustLineOfSight(Vec3 pivot, Vec3 direction) {
    if (lineOfSightMask == 0) return distance;
    if (auto hit = physics::raycast(scene(), Ray{pivot, direction.normalized()}, distance, lineOfSightMask))
        return hit->distance;
    return distance;
}

void CharacterCamera::onUpdate() {
    SceneObject* t = target.get();
    if (!t) return;
    Transform& self = transform();
    if (!t->activeInHierarchy()) {
        Vec3 look = t->transform().position() - self.position();
        // Skipped when the camera is almost at the target, where there is no direction to look in.
        if (look.sqrLength() > 1e-10f) self.setRotation(Quat::lookRotation(look, Vec3::up()));
        return;
    }
    float dt = static_cast<float>(time().deltaTime);
    if (Switch != 0) {
        // A number outside the list leaves the camera as it was.
        if (Switch < 1 || static_cast<size_t>(Switch) > cameraSwitchView.size()) return;
        SceneObject* view = cameraSwitchView[static_cast<size_t>(Switch - 1)].get();
        if (!view) return;
        self.setPosition(view->transform().position());
        // The position jumps but the turn is eased: a 0.02 s frame covers a tenth of what remains.
        self.setRotation(nlerp(self.rotation(), view->transform().rotation(), dt * 5));
        return;
    }
    float yaw =
        camera_math::smoothDampAngle(self.eulerAngles().y, t->transform().eulerAngles().y, yVelocity, smooth, dt);
    self.setRotation(Quat::euler(Angle, yaw, 0));
    // Needs the rotation set just above: a positive tilt makes the backward axis rise, which lifts
    // the camera over the pivot.
    Vec3 direction = self.rotation() * Vec3{0, 0, -1};
    Vec3 pivot = t->transform().position() + Vec3{0, height, 0};
    self.setPosition(pivot + direction * AdjustLineOfSight(pivot, direction));
}

void SmoothFollow::onLateUpdate() {
    SceneObject* t = target.get();
    if (!t) return;
    Transform& self = transform();
    float dt = static_cast<float>(time().deltaTime);
    float wantedYaw = t->transform().eulerAngles().y;
    float wantedHeight = t->transform().position().y + height;
    float yaw = camera_math::lerpAngle(self.eulerAngles().y, wantedYaw, rotationDamping * dt);
    float y = self.position().y;
    y = y + (wantedHeight - y) * std::clamp(heightDamping * dt, 0.0f, 1.0f);
    Vec3 p = t->transform().position() - Quat::euler(0, yaw, 0) * Vec3::forward() * distance;
    p.y = y;
    self.setPosition(p);
    // Comes last because the view direction depends on the new position.
    self.lookAt(t->transform().position());
}

} // namespace ct
