#pragma once
// The built-in shapes as triangle lists, in the object's local space (unit sizes):
//   Box       1 x 1 x 1, centred
//   Quad      1 x 1 in the xy plane, facing -z (towards a camera looking along +z)
//   Cylinder  radius 0.5, height 2 along y, centred
//   Sphere    diameter 1
//   Capsule   radius 0.5, height 2 along y (caps included), centred
//   Cone      base radius 0.5 at y = -0.5, apex at y = +0.5
//   Disc      radius 0.5 in the xz plane, facing +y (a plate or a table top)
// Every triangle's vertices run so that cross(b - a, c - a) points out of the surface.
#include "platform/core/Math.h"
#include "platform/render/Render.h"

#include <vector>

namespace ct {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

struct MeshData {
    std::vector<MeshVertex> vertices; // three per triangle
    size_t triangleCount() const { return vertices.size() / 3; }
};

// Built once per kind and kept for the whole run.
const MeshData& builtinMesh(MeshKind kind);

} // namespace ct
