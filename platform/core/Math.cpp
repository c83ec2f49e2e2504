/*
 * Turns quaternions into angles and back from directions, blends them, and builds, multiplies and
 * inverts 4x4 matrices. Matrices act on column vectors, so in a product the right-hand factor is
 * applied first, and translation sits in the last column. Nothing is kept between calls;
 * smoothDamp() hands its one piece of state, the velocity, back to the caller. Degenerate input
 * gets a fallback instead of a division by zero: a zero direction or a singular matrix gives the
 * identity.
 */
#include "platform/core/Math.h"

namespace ct {

Vec3 Quat::eulerAngles() const {
    // Inverse of euler(): q = Ry * Rx * Rz.
    Quat q = normalized();
    // For q = Ry * Rx * Rz this expression is the sine of the x angle, so asin() limits x to
    // -90..90 before wrapping.
    float sinX = 2.0f * (q.w * q.x - q.y * q.z);
    // Rounding can push the sine slightly past 1, where asin() would return NaN.
    sinX = std::clamp(sinX, -1.0f, 1.0f);
    float ex = std::asin(sinX);
    float ey, ez;
    if (std::fabs(sinX) < 0.9999f) {
        ey = std::atan2(2.0f * (q.w * q.y + q.x * q.z), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
        ez = std::atan2(2.0f * (q.w * q.z + q.x * q.y), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
    } else {
        // Looking straight up or down, y and z turn about the same axis and cannot be told apart.
        // The whole turn is given to y and z is set to 0.
        ey = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
        ez = 0.0f;
    }
    // Brings an angle into 0 up to 360: fmod() keeps the sign, so -90 becomes 270. Values within
    // about 0.0001 of a full turn become 0, so a tiny negative angle does not read as 360.
    auto wrap = [](float deg) {
        deg = std::fmod(deg, 360.0f);
        if (deg < 0) deg += 360.0f;
        if (deg >= 359.9999f) deg = 0.0f;
        return deg;
    };
    return {wrap(ex * kRadToDeg), wrap(ey * kRadToDeg), wrap(ez * kRadToDeg)};
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    // A zero forward has no direction to look in, so the result is the identity.
    if (f.sqrLength() < 1e-12f) return {};
    Vec3 r = Vec3::cross(up, f);
    // With up parallel to forward the cross product vanishes, so -z stands in for up; looking
    // along +y this gives r = (1, 0, 0). If forward also lies along z, +x is used as the right
    // vector.
    if (r.sqrLength() < 1e-12f)
        r = Vec3::cross(Vec3{0, 0, -1}, f).sqrLength() > 1e-12f ? Vec3::cross(Vec3{0, 0, -1}, f) : Vec3::right();
    r = r.normalized();
    Vec3 u = Vec3::cross(f, r);
    // Rotation matrix with columns r, u, f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // Each branch solves first for a component known to be large, so that s is well away from zero
    // when dividing. A half turn about y has the diagonal -1, 1, -1 and trace -1, so the y branch
    // is taken: s = 4 and y = 0.25 * 4 = 1.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quat Quat::slerp(Quat a, Quat b, float t) {
    t = clamp01(t);
    float cosT = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation. Negating b when the dot product is negative makes the blend
    // take the shorter way round.
    if (cosT < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        cosT = -cosT;
    }
    // For nearly equal rotations sin(theta) approaches 0 and the weights below would divide by it;
    // rounding could even put cosT above 1. A straight blend, normalized again, is close enough
    // here.
    if (cosT > 0.9995f) {
        return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
            .normalized();
    }
    float theta = std::acos(cosT), s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

Mat4 Mat4::trs(Vec3 t, Quat r, Vec3 s) {
    Mat4 out;
    // The columns are the scaled axes after rotation, so a point is scaled first, then rotated,
    // then moved by t.
    Vec3 cx = r * Vec3{s.x, 0, 0}, cy = r * Vec3{0, s.y, 0}, cz = r * Vec3{0, 0, s.z};
    out.m[0] = cx.x;
    out.m[1] = cx.y;
    out.m[2] = cx.z;
    out.m[3] = 0;
    out.m[4] = cy.x;
    out.m[5] = cy.y;
    out.m[6] = cy.z;
    out.m[7] = 0;
    out.m[8] = cz.x;
    out.m[9] = cz.y;
    out.m[10] = cz.z;
    out.m[11] = 0;
    out.m[12] = t.x;
    out.m[13] = t.y;
    out.m[14] = t.z;
    out.m[15] = 1;
    return out;
}

// Left-handed view space (+z into the screen) to OpenGL clip space.
Mat4 Mat4::perspective(float fovYDeg, float aspect, float nearZ, float farZ) {
    Mat4 p;
    // Mat4 starts as the identity; without this, the 1 in the last corner would be added to w.
    for (float& v : p.m) v = 0;
    float f = 1.0f / std::tan(fovYDeg * kDegToRad * 0.5f);
    p.at(0, 0) = f / aspect;
    p.at(1, 1) = f;
    // Maps nearZ to -1 and farZ to 1 after the divide by w. With near 1 and far 3 the terms are 2
    // and -3: z = 1 gives (2 - 3) / 1 = -1, z = 3 gives (6 - 3) / 3 = 1.
    p.at(2, 2) = (farZ + nearZ) / (farZ - nearZ);
    p.at(2, 3) = -2.0f * farZ * nearZ / (farZ - nearZ);
    // Copies view z into w, which makes the later divide shrink distant things.
    p.at(3, 2) = 1.0f;
    return p;
}

Mat4 Mat4::orthographic(float halfHeight, float aspect, float nearZ, float farZ) {
    Mat4 p;
    // The identity's last row is kept, so w stays 1 and size does not depend on depth. A point at
    // y = halfHeight lands on 1.
    p.at(0, 0) = 1.0f / (halfHeight * aspect);
    p.at(1, 1) = 1.0f / halfHeight;
    p.at(2, 2) = 2.0f / (farZ - nearZ);
    p.at(2, 3) = -(farZ + nearZ) / (farZ - nearZ);
    return p;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, c);
            r.at(row, c) = s;
        }
    return r;
}

Vec3 Mat4::transformPoint(Vec3 p) const {
    float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
    float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
    float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
    float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
    // A w near zero has no finite image, so the undivided coordinates are returned; w = 1 needs no
    // divide.
    if (std::fabs(w) > 1e-12f && w != 1.0f) return {x / w, y / w, z / w};
    return {x, y, z};
}

Vec3 Mat4::transformVector(Vec3 v) const {
    return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z, at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
            at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
}

Mat4 Mat4::inverse() const {
    const float* a = m;
    float inv[16];
    // Fills inv with the adjugate, the transposed cofactors. The formula reads the same for row or
    // column storage, since the inverse of a transpose is the transpose of the inverse.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] -
              a[8] * a[2] * a[5];
    // Expands the determinant along one line of the matrix, reusing cofactors already computed
    // above.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 r;
    // A singular matrix yields the identity, with no error reported. Very small scales count as
    // singular too: a uniform scale of 1e-7 has a determinant of about 1e-21.
    if (std::fabs(det) < 1e-20f) return r;
    for (int i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
    return r;
}

float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // The lower bound keeps omega finite when smoothTime is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // When the step from current has carried past target, it lands on target and the velocity is
    // dropped, so the next call does not carry on beyond it.
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = 0;
    }
    return out;
}

} // namespace ct
