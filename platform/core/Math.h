/*
 * Supplies the small vector, quaternion, colour, rectangle, ray and matrix types, with the scalar
 * helpers that go with them. They are plain values: operators return new ones, and default
 * equality compares the floats exactly. Angles come in as degrees and are converted to radians
 * only inside the functions. A rotation usually starts in angleAxis() or euler(), is combined by
 * multiplication, and turns vectors directly or enters a matrix through Mat4::trs(). Normalizing
 * something close to zero gives a fixed default instead of dividing.
 */
#pragma once
// Value types shared by every service. The world is left-handed: +x right, +y up, +z forward;
// rotations are unit quaternions, Euler angles are degrees applied z, then x, then y.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ct {

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float ax, float ay) : x(ax), y(ay) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
    Vec2 normalized() const {
        float l = length();
        // A vector too short to have a reliable direction becomes zero, so callers can test for
        // that instead of meeting NaN.
        return l > 1e-7f ? *this / l : Vec2{};
    }
    static float distance(Vec2 a, Vec2 b) { return (a - b).length(); }
    static constexpr float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    // Here t is not clamped, unlike Vec3::lerp(): t = 2 goes as far again beyond b.
    static Vec2 lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3& operator+=(Vec3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vec3& operator-=(Vec3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vec3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    // Exact comparison with no tolerance; results of arithmetic that should agree may differ in
    // the last bit.
    constexpr bool operator==(const Vec3&) const = default;
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    // Avoids the square root, which is enough for comparing lengths or testing against a squared
    // limit.
    constexpr float sqrLength() const { return x * x + y * y + z * z; }
    Vec3 normalized() const {
        float l = length();
        return l > 1e-7f ? *this / l : Vec3{};
    }
    static constexpr Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Order matters, as swapping a and b flips the sign. With these axes up x forward = right: (0,
    // 1, 0) x (0, 0, 1) = (1, 0, 0).
    static constexpr Vec3 cross(Vec3 a, Vec3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
    static Vec3 lerp(Vec3 a, Vec3 b, float t) {
        t = std::clamp(t, 0.0f, 1.0f);
        return a + (b - a) * t;
    }
    static Vec3 moveTowards(Vec3 from, Vec3 to, float maxStep) {
        Vec3 d = to - from;
        float l = d.length();
        // Returns `to` itself on arrival, so a caller may test for it with ==. The second test
        // keeps the division below away from a zero length.
        if (l <= maxStep || l < 1e-7f) return to;
        return from + d / l * maxStep;
    }
    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
};
constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }

// The default is the identity, no rotation. Turning vectors and inverse() both count on unit
// length; long chains of products drift from it, and normalized() restores it.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float ax, float ay, float az, float aw) : x(ax), y(ay), z(az), w(aw) {}
    static constexpr Quat identity() { return {}; }
    // The axis may have any length but zero, since it is normalized first. Half the angle goes in:
    // 90 degrees about up gives about (0, 0.7071, 0, 0.7071).
    static Quat angleAxis(float degrees, Vec3 axis) {
        Vec3 a = axis.normalized();
        float h = degrees * kDegToRad * 0.5f, s = std::sin(h);
        return {a.x * s, a.y * s, a.z * s, std::cos(h)};
    }
    // Applied z first, then x, then y (so yaw is outermost).
    static Quat euler(float xDeg, float yDeg, float zDeg) {
        return angleAxis(yDeg, Vec3::up()) * angleAxis(xDeg, Vec3::right()) * angleAxis(zDeg, Vec3::forward());
    }
    static Quat euler(Vec3 e) { return euler(e.x, e.y, e.z); }
    Vec3 eulerAngles() const;
    static Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());
    static Quat slerp(Quat a, Quat b, float t);
    // The right-hand rotation is applied first, then the left-hand one, so the order of factors
    // matters.
    constexpr Quat operator*(Quat q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    // Rotates v with two cross products instead of building a matrix. A 90 degree turn about up
    // applied to forward gives t = (1.414, 0, 0); t * w adds (1, 0, 0) and the last cross product
    // adds (0, 0, -1), leaving (1, 0, 0), which is right.
    constexpr Vec3 operator*(Vec3 v) const {
        Vec3 u{x, y, z};
        Vec3 t = Vec3::cross(u, v) * 2.0f;
        return v + t * w + Vec3::cross(u, t);
    }
    // Flipping the vector part undoes a rotation only for a unit quaternion; there is no division
    // by the squared length.
    constexpr Quat inverse() const { return {-x, -y, -z, w}; }
    Quat normalized() const {
        float l = std::sqrt(x * x + y * y + z * z + w * w);
        return l > 1e-9f ? Quat{x / l, y / l, z / l, w / l} : Quat{};
    }
    // Compares components, so q and -q are unequal although they turn vectors alike.
    constexpr bool operator==(const Quat&) const = default;
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float ar, float ag, float ab, float aa = 1.0f) : r(ar), g(ag), b(ab), a(aa) {}
    // Takes 0xRRGGBB and ignores higher bits; alpha is passed separately. 0xff8000 gives red 1,
    // green 128 / 255 = about 0.502, blue 0.
    static constexpr Color rgb(uint32_t hex, float alpha = 1.0f) {
        return {((hex >> 16) & 0xff) / 255.0f, ((hex >> 8) & 0xff) / 255.0f, (hex & 0xff) / 255.0f, alpha};
    }
    constexpr Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
    constexpr bool operator==(const Color&) const = default;
    static Color lerp(Color a, Color b, float t) {
        t = std::clamp(t, 0.0f, 1.0f);
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

// Screen or UI rectangle: x, y is the lower-left corner.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    // All four edges count as inside, so a point on the border shared by two touching rectangles
    // is in both.
    constexpr bool contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr bool operator==(const Rect&) const = default;
};

// Column-major 4x4 matrix (m[col*4 + row]), as OpenGL reads it.
// A half line in world space, as picking and collision queries take it.
struct Ray {
    Vec3 origin;
    Vec3 direction; // unit length
    // With a unit direction, d is the distance from the origin in world units; a negative d lies
    // behind it.
    Vec3 at(float d) const { return origin + direction * d; }
};

// Stored column by column, so m[12], m[13] and m[14] hold the translation. The default is the
// identity, which orthographic() builds on and inverse() returns for a singular matrix.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    static Mat4 identity() { return {}; }
    static Mat4 trs(Vec3 t, Quat r, Vec3 s);
    static Mat4 perspective(float fovYDeg, float aspect, float nearZ, float farZ);
    static Mat4 orthographic(float halfHeight, float aspect, float nearZ, float farZ);
    Mat4 operator*(const Mat4& o) const;
    Vec3 transformPoint(Vec3 p) const;  // w divide included
    Vec3 transformVector(Vec3 v) const; // no translation
    Mat4 inverse() const;
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }
};

inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
// Eases in and out: the curve 3t^2 - 2t^3 is flat at both ends. From 0 to 10 at t = 0.25 the
// weight is 0.15625 and the result 1.5625.
inline float smoothStep(float from, float to, float t) {
    t = clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}
inline float moveTowards(float from, float to, float maxStep) {
    // Within one step the target itself is returned, so the value cannot swing back and forth
    // around it: from 8 to 10 with step 3 gives 10.
    if (std::fabs(to - from) <= maxStep) return to;
    return from + (to > from ? maxStep : -maxStep);
}
// A critically damped spring towards `target` that takes about `smoothTime` seconds; `velocity` is
// the caller's state between calls. It never overshoots: past the target it stops there.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt);
inline float pingPong(float t, float length) {
    float l2 = length * 2.0f;
    // The second fmod() brings negative t into 0 up to l2. With length 5, t = 7 gives v = 7 and 5
    // - 2 = 3; t = -1 gives v = 9 and 5 - 4 = 1. A length of 0 would make this NaN.
    float v = std::fmod(std::fmod(t, l2) + l2, l2);
    return length - std::fabs(v - length);
}

} // namespace ct
