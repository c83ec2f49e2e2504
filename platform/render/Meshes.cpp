/*
 * Turns seven simple shapes into triangle lists with normals and texture coordinates, all built on
 * the first request and then read from one shared table. Each shape is described as flat corners,
 * a fan around a centre, or bands swept round the y axis from a (radius, height) profile. All of
 * them pass through one triangle step that decides the winding from the normals, so a shape has to
 * give right normals but need not care about the order of its corners.
 */
#include "platform/render/Meshes.h"

#include <array>

namespace ct {

namespace {

// Steps round a full circle. Sphere and capsule divide it by 2 and 4 for their rings, so it should
// stay a multiple of 4.
constexpr int kSegments = 32;

class Builder {
public:
    // Adds a triangle, turning it round when its winding disagrees with its normals.
    void tri(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c) {
        // The cross product's length is twice the triangle's area and its direction follows the
        // winding. Swapping b and c flips that direction and leaves the normals and uvs with their
        // own corners.
        Vec3 face = Vec3::cross(b.position - a.position, c.position - a.position);
        Vec3 n = a.normal + b.normal + c.normal;
        if (face.sqrLength() < 1e-14f) return; // degenerate (a pole of a sphere)
        if (Vec3::dot(face, n) < 0) {
            out.vertices.insert(out.vertices.end(), {a, c, b});
        } else {
            out.vertices.insert(out.vertices.end(), {a, b, c});
        }
    }
    // Corners go round the outline, because the split runs along the a-c diagonal. When a and b,
    // or c and d, coincide, one half has no area and is dropped while the other still closes the
    // surface.
    void quad(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c, const MeshVertex& d) {
        tri(a, b, c);
        tri(a, c, d);
    }
    MeshData out;
};

MeshVertex v(Vec3 p, Vec3 n, Vec2 uv) { return {p, n, uv}; }

MeshData makeBox() {
    Builder b;
    struct Face {
        Vec3 n, u, w;
    };
    // n is the outward normal, u and w the directions in which the texture's two coordinates grow.
    // Here cross(u, w) is -n for each face, so tri() turns them round.
    const std::array<Face, 6> faces{{
        {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    }};
    for (const Face& f : faces) {
        Vec3 c = f.n * 0.5f;
        // s and t are both the corner and its uv: on the +x face at(0, 0) is (0.5, -0.5, -0.5) and
        // at(1, 0) is (0.5, -0.5, 0.5).
        auto at = [&](float s, float t) { return v(c + f.u * (s - 0.5f) + f.w * (t - 0.5f), f.n, {s, t}); };
        b.quad(at(0, 0), at(1, 0), at(1, 1), at(0, 1));
    }
    return b.out;
}

MeshData makeQuad() {
    Builder b;
    Vec3 n{0, 0, -1};
    b.quad(v({-0.5f, -0.5f, 0}, n, {0, 0}), v({0.5f, -0.5f, 0}, n, {1, 0}), v({0.5f, 0.5f, 0}, n, {1, 1}),
           v({-0.5f, 0.5f, 0}, n, {0, 1}));
    return b.out;
}

Vec3 ring(int i, float radius, float y) {
    // i = 8 gives a quarter turn, (0, y, radius). i = kSegments comes back to the start, which
    // closes the loop.
    float a = static_cast<float>(i) / kSegments * 2.0f * kPi;
    return {std::cos(a) * radius, y, std::sin(a) * radius};
}

void addCap(Builder& b, float y, float radius, bool up) {
    Vec3 n{0, up ? 1.0f : -1.0f, 0};
    for (int i = 0; i < kSegments; ++i) {
        Vec3 p0 = ring(i, radius, y), p1 = ring(i + 1, radius, y);
        // Maps the circle into the unit square, so x from -radius to radius becomes 0 to 1. The
        // radius must not be 0.
        auto uv = [&](Vec3 p) { return Vec2{p.x / (2 * radius) + 0.5f, p.z / (2 * radius) + 0.5f}; };
        b.tri(v({0, y, 0}, n, {0.5f, 0.5f}), v(p0, n, uv(p0)), v(p1, n, uv(p1)));
    }
}

// A band of a surface of revolution between two (radius, y) profile points with their normals.
void addBand(Builder& b, Vec2 p0, Vec2 n0, float v0, Vec2 p1, Vec2 n1, float v1) {
    for (int i = 0; i < kSegments; ++i) {
        // The last segment ends at u = 1 where the first starts at u = 0. Vertices are not shared,
        // so the texture wraps without running backwards across the seam.
        float u0 = static_cast<float>(i) / kSegments, u1 = static_cast<float>(i + 1) / kSegments;
        auto vert = [&](int seg, Vec2 p, Vec2 n, float u, float vv) {
            Vec3 dir = ring(seg, 1, 0);
            return v({dir.x * p.x, p.y, dir.z * p.x}, Vec3{dir.x * n.x, n.y, dir.z * n.x}.normalized(), {u, vv});
        };
        b.quad(vert(i, p0, n0, u0, v0), vert(i + 1, p0, n0, u1, v0), vert(i + 1, p1, n1, u1, v1),
               vert(i, p1, n1, u0, v1));
    }
}

MeshData makeCylinder() {
    Builder b;
    addBand(b, {0.5f, -1}, {1, 0}, 0, {0.5f, 1}, {1, 0}, 1);
    addCap(b, 1, 0.5f, true);
    addCap(b, -1, 0.5f, false);
    return b.out;
}

// Latitude rings from `from` to `to` radians (-pi/2 is the bottom pole) of a sphere of radius r
// centred at height cy; v runs from v0 to v1.
void addSphereBands(Builder& b, float r, float cy, float from, float to, int rings, float v0, float v1) {
    // Neighbouring rings compute their common edge from the same fraction, and its normal is the
    // direction from the centre, so shading runs smoothly across.
    for (int j = 0; j < rings; ++j) {
        float a0 = from + (to - from) * static_cast<float>(j) / rings;
        float a1 = from + (to - from) * static_cast<float>(j + 1) / rings;
        Vec2 n0{std::cos(a0), std::sin(a0)}, n1{std::cos(a1), std::sin(a1)};
        float t0 = static_cast<float>(j) / rings, t1 = static_cast<float>(j + 1) / rings;
        addBand(b, {n0.x * r, cy + n0.y * r}, n0, v0 + (v1 - v0) * t0, {n1.x * r, cy + n1.y * r}, n1,
                v0 + (v1 - v0) * t1);
    }
}

MeshData makeSphere() {
    Builder b;
    // Half as many rings as segments over half a turn gives the same step both ways, pi / 16.
    addSphereBands(b, 0.5f, 0, -kPi / 2, kPi / 2, kSegments / 2, 0, 1);
    return b.out;
}

MeshData makeCapsule() {
    Builder b;
    // Each cap is 0.5 of the height of 2, hence a quarter of v. Where cap and side meet both
    // normals are horizontal, so no edge shows.
    addSphereBands(b, 0.5f, -0.5f, -kPi / 2, 0, kSegments / 4, 0, 0.25f);
    addBand(b, {0.5f, -0.5f}, {1, 0}, 0.25f, {0.5f, 0.5f}, {1, 0}, 0.75f);
    addSphereBands(b, 0.5f, 0.5f, 0, kPi / 2, kSegments / 4, 0.75f, 1);
    return b.out;
}

MeshData makeCone() {
    Builder b;
    // The side normal leans up by the slope: radius 0.5 over height 1.
    Vec2 n = Vec2{1.0f, 0.5f}.normalized();
    for (int i = 0; i < kSegments; ++i) {
        float u0 = static_cast<float>(i) / kSegments, u1 = static_cast<float>(i + 1) / kSegments;
        // The apex has no single normal, so each side triangle gives it the direction midway
        // between its two base corners.
        Vec3 d0 = ring(i, 1, 0), d1 = ring(i + 1, 1, 0), dm = ring(i, 1, 0) + ring(i + 1, 1, 0);
        auto nrm = [&](Vec3 d) { return Vec3{d.x * n.x, n.y, d.z * n.x}.normalized(); };
        b.tri(v({d0.x * 0.5f, -0.5f, d0.z * 0.5f}, nrm(d0), {u0, 0}),
              v({d1.x * 0.5f, -0.5f, d1.z * 0.5f}, nrm(d1), {u1, 0}),
              v({0, 0.5f, 0}, nrm(dm.normalized()), {(u0 + u1) / 2, 1}));
    }
    addCap(b, -0.5f, 0.5f, false);
    return b.out;
}

MeshData makeDisc() {
    Builder b;
    addCap(b, 0, 0.5f, true);
    return b.out;
}

} // namespace

const MeshData& builtinMesh(MeshKind kind) {
    // The order must match MeshKind, whose value is the index. A new kind needs an entry here and
    // a larger array; a value outside the table makes at() throw.
    static const std::array<MeshData, 7> meshes{makeBox(),     makeQuad(), makeCylinder(), makeSphere(),
                                                makeCapsule(), makeCone(), makeDisc()};
    return meshes.at(static_cast<size_t>(kind));
}

} // namespace ct
