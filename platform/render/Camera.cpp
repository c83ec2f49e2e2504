/*
 * Converts between world space and screen pixels, and picks the scene's main camera. Each result
 * is computed anew from the transform, the lens fields and the scene's current screen, so a resize
 * needs no notification. The point conversions scale pixels to -1..1 and use the same half extents
 * as projection(), so a change to one must be made in the others too.
 */
#include "platform/render/Camera.h"

#include "platform/core/Scene.h"

#include <algorithm>

namespace ct {

namespace {
// A zero-sized screen (minimised window) still maps points without dividing by zero.
float screenWidth(const Screen& s) { return static_cast<float>(std::max(1, s.width)); }
float screenHeight(const Screen& s) { return static_cast<float>(std::max(1, s.height)); }
} // namespace

Camera* Camera::main(Scene& scene) {
    // A tagged object whose camera is absent or disabled is passed over and the search goes on;
    // null means none qualified.
    for (SceneObject* o : scene.findAllWithTag("MainCamera"))
        if (auto* c = o->getComponent<Camera>(); c && c->enabled()) return c;
    return nullptr;
}

float Camera::aspect() const {
    Screen& s = scene().screen();
    return s.height > 0 ? static_cast<float>(s.width) / static_cast<float>(s.height) : 1.0f;
}

float Camera::orthographicHalfHeight() const {
    // With size 5, minimum half width 4 and aspect 0.5, 4 / 0.5 = 8 wins, and the half width shown
    // is 8 * 0.5 = 4.
    return orthographicMinHalfWidth > 0 ? std::max(orthographicSize, orthographicMinHalfWidth / aspect())
                                        : orthographicSize;
}

Mat4 Camera::view() const {
    const Transform& t = transform();
    // Unit scale keeps a scaled parent or object from stretching the picture.
    return Mat4::trs(t.position(), t.rotation(), Vec3::one()).inverse();
}

Mat4 Camera::projection() const {
    return orthographic ? Mat4::orthographic(orthographicHalfHeight(), aspect(), nearClipPlane, farClipPlane)
                        : Mat4::perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Ray Camera::screenPointToRay(Vec2 screen) const {
    Screen& s = scene().screen();
    float nx = screen.x / screenWidth(s) * 2.0f - 1.0f;
    float ny = screen.y / screenHeight(s) * 2.0f - 1.0f;
    const Transform& t = transform();
    Quat rot = t.rotation();
    Vec3 pos = t.position();
    if (orthographic) {
        float halfH = orthographicHalfHeight(), halfW = halfH * aspect();
        Vec3 origin = pos + rot * Vec3{nx * halfW, ny * halfH, nearClipPlane};
        return {origin, (rot * Vec3::forward()).normalized()};
    }
    float tanHalf = std::tan(fieldOfView * kDegToRad * 0.5f);
    Vec3 dirLocal{nx * tanHalf * aspect(), ny * tanHalf, 1.0f};
    Vec3 dir = (rot * dirLocal).normalized();
    // Dividing by the cosine to the view axis starts the ray on the near plane: 60 degrees off
    // axis, 0.3 becomes 0.6 along the ray.
    return {pos + dir * (nearClipPlane / Vec3::dot(dir, rot * Vec3::forward())), dir};
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
    Screen& s = scene().screen();
    const Transform& t = transform();
    Vec3 local = t.rotation().inverse() * (world - t.position());
    float nx, ny;
    if (orthographic) {
        float halfH = orthographicHalfHeight();
        nx = local.x / (halfH * aspect());
        ny = local.y / halfH;
    } else {
        float tanHalf = std::tan(fieldOfView * kDegToRad * 0.5f);
        // Avoids dividing by zero in the camera's own plane; the returned z stays the true depth.
        float z = std::fabs(local.z) < 1e-6f ? 1e-6f : local.z;
        nx = local.x / (z * tanHalf * aspect());
        ny = local.y / (z * tanHalf);
    }
    return {(nx + 1.0f) * 0.5f * screenWidth(s), (ny + 1.0f) * 0.5f * screenHeight(s), local.z};
}

Vec3 Camera::screenToWorldPoint(Vec3 screen) const {
    Screen& s = scene().screen();
    float nx = screen.x / screenWidth(s) * 2.0f - 1.0f;
    float ny = screen.y / screenHeight(s) * 2.0f - 1.0f;
    const Transform& t = transform();
    Vec3 local;
    if (orthographic) {
        float halfH = orthographicHalfHeight();
        local = {nx * halfH * aspect(), ny * halfH, screen.z};
    } else {
        float tanHalf = std::tan(fieldOfView * kDegToRad * 0.5f);
        // The visible width grows with depth, so at z = 0 every pixel gives the camera's position.
        local = {nx * tanHalf * aspect() * screen.z, ny * tanHalf * screen.z, screen.z};
    }
    return t.position() + t.rotation() * local;
}

} // namespace ct
