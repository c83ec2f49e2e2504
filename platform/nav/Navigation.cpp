// The navigation mesh: Recast turns the marked colliders into one tile of polygons, Detour answers
// path queries over it.
#include "platform/nav/Navigation.h"

#include "platform/physics/Physics.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <unordered_set>

namespace ct {

namespace {

// Sizes the polygon corridor on findPath's stack; a longer route comes back cut short and is then
// handled like an unreachable goal.
constexpr int kMaxPathPolys = 512;
constexpr int kMaxCorners = 256;
constexpr int kMaxQueryNodes = 4096;
// Each side spans 22.5 degrees. The vertices lie on the circle, so the prism is slightly inside
// the round shape between them.
constexpr int kRoundSegments = 16;
// Written into the tile's polygons by rebuild() and demanded by the query filter in install(); the
// two must agree or no polygon is ever found.
constexpr unsigned short kWalkFlag = 1;

// World-space triangles gathered from the colliders. verts holds three floats per vertex, tris
// three indices per triangle and areas one entry per triangle. Equality compares everything
// exactly, which is how rebuild() and the tile cache recognise a level that has not changed.
struct Geometry {
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    // Footprints of obstacles: a convex outline in xz and the height range it covers.
    struct Volume {
        std::vector<float> outline; // x, y, z per point (y unused)
        float ymin, ymax;
        bool operator==(const Volume&) const = default;
    };
    std::vector<Volume> volumes;
    // Zero means there is nothing to walk on: obstacles are then not gathered and the build is
    // refused.
    int floorTris = 0;
    bool operator==(const Geometry&) const = default;
};

// Decides whether a built mesh or cached tile may be reused. A new setting that affects the build
// must be compared here too, or changing it would keep the old mesh.
bool sameSettings(const NavSettings& a, const NavSettings& b) {
    return a.agentRadius == b.agentRadius && a.agentHeight == b.agentHeight && a.agentClimb == b.agentClimb &&
           a.maxSlope == b.maxSlope && a.cellSize == b.cellSize && a.cellHeight == b.cellHeight;
}

int addVert(Geometry& g, Vec3 v) {
    g.verts.push_back(v.x);
    g.verts.push_back(v.y);
    g.verts.push_back(v.z);
    return static_cast<int>(g.verts.size() / 3 - 1);
}

// Recast reads a triangle as facing up when (b - a) x (c - a) points up.
Vec3 triNormal(Vec3 a, Vec3 b, Vec3 c) { return Vec3::cross(b - a, c - a); }

// A closed convex solid in the collider's local space: its faces as vertex loops.
struct Solid {
    std::vector<Vec3> points;
    std::vector<std::vector<int>> faces;
    Vec3 centre;
    bool twoSided = false; // a flat quad: faces up whichever way it lies
};

Solid boxSolid(Vec3 c, Vec3 size) {
    Solid s;
    Vec3 h = size * 0.5f;
    // The bits of i choose the signs: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 is therefore
    // at +x, -y, +z, and the face lists below depend on this numbering.
    for (int i = 0; i < 8; ++i)
        s.points.push_back({c.x + ((i & 1) ? h.x : -h.x), c.y + ((i & 2) ? h.y : -h.y), c.z + ((i & 4) ? h.z : -h.z)});
    // Each loop must follow the face's edges, but its direction is free because addSolid() turns
    // the triangles outward.
    s.faces = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    s.centre = c;
    return s;
}

// A prism of kRoundSegments sides around `axis` (0 x, 1 y, 2 z): the bound of spheres, capsules, cylinders.
Solid roundSolid(Vec3 c, float radius, float halfHeight, int axis) {
    Solid s;
    auto place = [&](float u, float v, float w) {
        // w runs along the axis, u and v across it
        Vec3 p = axis == 0 ? Vec3{w, u, v} : axis == 1 ? Vec3{u, w, v} : Vec3{u, v, w};
        return c + p;
    };
    // Vertices 0 to 15 form the ring at -halfHeight and 16 to 31 the one at +halfHeight; the faces
    // below index them that way.
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < kRoundSegments; ++i) {
            float a = 2.0f * kPi * float(i) / kRoundSegments;
            s.points.push_back(place(std::cos(a) * radius, std::sin(a) * radius, side ? halfHeight : -halfHeight));
        }
    std::vector<int> bottom, top;
    for (int i = 0; i < kRoundSegments; ++i) {
        bottom.push_back(i);
        top.push_back(kRoundSegments + i);
        // Wraps round, so the last side joins vertex 15 back to vertex 0.
        int j = (i + 1) % kRoundSegments;
        s.faces.push_back({i, j, kRoundSegments + j, kRoundSegments + i});
    }
    s.faces.push_back(bottom);
    s.faces.push_back(top);
    s.centre = c;
    return s;
}

// Approximates a collider by a convex solid in its local space. Scale, rotation and position come
// later through the matrix given to addSolid(). A collider of another kind gives nullopt, and
// gather() skips it.
std::optional<Solid> solidOf(const Collider& col) {
    Vec3 c = col.center;
    if (auto* b = dynamic_cast<const BoxCollider*>(&col)) return boxSolid(c, b->size);
    if (auto* s = dynamic_cast<const SphereCollider*>(&col)) return roundSolid(c, s->radius, s->radius, 1);
    // The half height is at least the radius, as a capsule cannot be shorter than its two caps:
    // height 1 with radius 0.8 gives 0.8, not 0.5.
    if (auto* cap = dynamic_cast<const CapsuleCollider*>(&col))
        return roundSolid(c, cap->radius, std::max(cap->height * 0.5f, cap->radius), std::clamp(cap->direction, 0, 2));
    if (auto* m = dynamic_cast<const MeshCollider*>(&col)) {
        // Mesh shapes have fixed local sizes, such as a cylinder of radius 0.5 and height 2, and
        // get their real size from the object's scale.
        switch (m->shape) {
        case MeshShape::Box: return boxSolid(c, Vec3::one());
        case MeshShape::Cylinder: return roundSolid(c, 0.5f, 1.0f, 1);
        case MeshShape::Sphere: return roundSolid(c, 0.5f, 0.5f, 1);
        case MeshShape::Quad: {
            Solid s;
            s.points = {c + Vec3{-0.5f, -0.5f, 0}, c + Vec3{0.5f, -0.5f, 0}, c + Vec3{0.5f, 0.5f, 0},
                        c + Vec3{-0.5f, 0.5f, 0}};
            s.faces = {{0, 1, 2, 3}};
            s.centre = c;
            s.twoSided = true;
            return s;
        }
        }
    }
    return std::nullopt;
}

// Convex hull of points in xz (monotone chain).
std::vector<Vec3> hullXZ(std::vector<Vec3> p) {
    // The chain needs the points ordered by x, then z. Fewer than three are returned as they are,
    // and addSolid() drops such an outline.
    std::sort(p.begin(), p.end(), [](Vec3 a, Vec3 b) { return a.x != b.x ? a.x < b.x : a.z < b.z; });
    if (p.size() < 3) return p;
    auto cross = [](Vec3 o, Vec3 a, Vec3 b) { return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x); };
    std::vector<Vec3> h(p.size() * 2);
    size_t k = 0;
    // First half of the outline, left to right. A point that makes no strict left turn is removed,
    // which also drops duplicates and points along a straight edge; a box seen from above has each
    // corner twice.
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    // Second half, right to left. The bound t keeps the removal from eating into the finished
    // first half.
    for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
        h[k++] = p[i - 1];
    }
    // The walk ends on the point it started from, so the last entry is a repeat: the four corners
    // of a square leave k at 5 and a hull of 4.
    h.resize(k - 1);
    return h;
}

// Appends a solid to the geometry in world space: vertices first, then each face as triangles. A
// floor solid raises floorTris; an obstacle also gets a footprint volume, because its triangles
// describe only its shell.
void addSolid(Geometry& g, const Solid& s, const Mat4& m, bool floor) {
    std::vector<int> idx;
    std::vector<Vec3> world;
    for (Vec3 p : s.points) {
        Vec3 w = m.transformPoint(p);
        world.push_back(w);
        idx.push_back(addVert(g, w));
    }
    // Facing is judged against this point after the transform, so a mirroring scale does not turn
    // a solid inside out.
    Vec3 centre = m.transformPoint(s.centre);
    for (const auto& face : s.faces) {
        Vec3 fc;
        for (int i : face) fc += world[size_t(i)];
        fc = fc / float(face.size());
        // A fan from the face's first vertex: n vertices give n - 2 triangles, so a box side gives
        // 2 and a 16-sided cap 14. This works because the faces are convex.
        for (size_t k = 1; k + 1 < face.size(); ++k) {
            int a = face[0], b = face[k], c = face[k + 1];
            Vec3 n = triNormal(world[size_t(a)], world[size_t(b)], world[size_t(c)]);
            // Outward for solids; upward for a flat quad.
            float facing = s.twoSided ? n.y : Vec3::dot(n, fc - centre);
            // Swapping two vertices reverses the normal. Recast takes only upward triangles as
            // walkable, so a floor wound the wrong way would vanish from the mesh.
            if (facing < 0) std::swap(b, c);
            g.tris.push_back(idx[size_t(a)]);
            g.tris.push_back(idx[size_t(b)]);
            g.tris.push_back(idx[size_t(c)]);
            g.areas.push_back(0); // floor triangles are marked walkable by slope below
            if (floor) ++g.floorTris;
        }
    }
    if (!floor) {
        Geometry::Volume v;
        v.ymin = v.ymax = world.front().y;
        for (Vec3 w : world) {
            v.ymin = std::min(v.ymin, w.y);
            v.ymax = std::max(v.ymax, w.y);
        }
        for (Vec3 h : hullXZ(world)) {
            v.outline.push_back(h.x);
            v.outline.push_back(0);
            v.outline.push_back(h.z);
        }
        // An area needs three points, which is nine floats. A footprint that collapses to a line,
        // as for an upright axis-aligned quad, adds no volume.
        if (v.outline.size() >= 9) g.volumes.push_back(std::move(v));
    }
}

bool hasMarker(const SceneObject& o) { return o.getComponent<NavFloor>() || o.getComponent<NavObstacle>(); }

// Collects the solid colliders of an object and its unmarked descendants. A child with its own
// marker is left out, even if that marker is disabled, since rebuild() starts separately from each
// enabled one. A table marked as obstacle inside a room marked as floor is thus not taken for
// floor.
void gather(SceneObject& o, bool floor, Geometry& g, std::vector<std::pair<int, int>>& floorRanges) {
    for (Collider* c : o.getComponents<Collider>()) {
        if (!c->isActiveAndEnabled() || c->isTrigger) continue;
        auto solid = solidOf(*c);
        if (!solid) continue;
        int first = static_cast<int>(g.tris.size() / 3);
        addSolid(g, *solid, c->transform().localToWorld(), floor);
        // Counted in triangles, with the end exclusive. rebuild() tests the slope of these ranges
        // alone, so obstacle tops are not marked walkable there.
        if (floor) floorRanges.push_back({first, static_cast<int>(g.tris.size() / 3)});
    }
    for (Transform* ch : o.transform().children()) {
        SceneObject& child = ch->object();
        if (!child.activeInHierarchy() || child.isDestroyed() || hasMarker(child)) continue;
        gather(child, floor, g, floorRanges);
    }
}

// Lets unique_ptr release Recast and Detour objects with the libraries' own free functions, which
// every early return in the build relies on.
template <class T, void (*Free)(T*)>
struct Freer {
    void operator()(T* p) const { Free(p); }
};

// Tiles built in this process, by what they were built from. Loading a level again (a replay,
// the next attempt) gathers the same geometry, and its tile is copied from here instead of
// being built again; a build is a function of the geometry and the settings alone.
class TileCache {
public:
    struct Tile {
        std::vector<unsigned char> data;
        int polys = 0;
    };
    // Returns a copy, so the caller may move the bytes out while the entry stays usable for the
    // next load.
    std::optional<Tile> find(const Geometry& g, const NavSettings& s) {
        std::lock_guard lock(m_mutex);
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
            if (sameSettings(it->with, s) && it->from == g) {
                // Brings the hit to the front and shifts those before it back by one: A B C with a
                // hit on C becomes C A B.
                std::rotate(m_entries.begin(), it, it + 1); // most recently used first
                return m_entries.front().tile;
            }
        return std::nullopt;
    }
    void put(const Geometry& g, const NavSettings& s, Tile tile) {
        std::lock_guard lock(m_mutex);
        // Does not look for an equal entry; rebuild() calls it only after find() has missed. The
        // new tile goes in front, and a fifth entry pushes out the one unused for longest.
        m_entries.insert(m_entries.begin(), Entry{g, s, std::move(tile)});
        if (m_entries.size() > kEntries) m_entries.pop_back();
    }

private:
    static constexpr size_t kEntries = 4; // a few levels' rooms
    struct Entry {
        Geometry from;
        NavSettings with;
        Tile tile;
    };
    std::mutex m_mutex;
    std::vector<Entry> m_entries;
};

// One cache for the whole process, so a tile outlives the scene it was built for.
TileCache& tileCache() {
    static TileCache cache;
    return cache;
}

} // namespace

struct NavMesh::Impl {
    // Declared before the query, which points into it: members are destroyed in reverse order, so
    // the query goes first.
    std::unique_ptr<dtNavMesh, Freer<dtNavMesh, dtFreeNavMesh>> mesh;
    std::unique_ptr<dtNavMeshQuery, Freer<dtNavMeshQuery, dtFreeNavMeshQuery>> query;
    dtQueryFilter filter;
    int polys = 0;
    // What the current mesh was built from: a marker switched off and on again (a level's half
    // hidden and shown) gathers the same geometry, and the mesh is kept.
    Geometry builtFrom;
    NavSettings builtWith;
    // The last goal put on the mesh: a walker re-planning each frame keeps the same goal, and
    // its polygon and point stay what they were until the mesh changes.
    struct Goal {
        Vec3 to;
        dtPolyRef ref = 0;
        std::array<float, 3> end{};
    };
    // Holds a polygon reference that has meaning only in the current mesh, so it must be reset
    // whenever the mesh is replaced.
    std::optional<Goal> lastGoal;

    // Makes the mesh and its query from a built tile.
    Result<> install(Scene& scene, std::vector<unsigned char> tile, int polyCount, Geometry from,
                     const NavSettings& with);
};

NavMesh::NavMesh(Scene& scene) : m_scene(scene), m_impl(std::make_unique<Impl>()) {}
NavMesh::~NavMesh() = default;

bool NavMesh::isBuilt() const { return m_impl->query != nullptr; }
int NavMesh::polygonCount() const { return m_impl->polys; }

void NavMesh::onSceneLoaded() {
    if (m_dirty) (void)rebuild(); // a failed build is logged and leaves the mesh empty
}

// The queries go through here, so marker changes cost nothing until someone asks for a path or
// point, and several changes share one rebuild.
bool NavMesh::ensureBuilt() {
    if (m_dirty) (void)rebuild(); // a failed build is logged and leaves the mesh empty
    return isBuilt();
}

// Gathers the marked colliders and takes the cheapest way to a mesh: keep the current one if
// nothing changed, install a cached tile if the same input was built before, or run the full
// Recast build and cache its result.
Result<> NavMesh::rebuild() {
    // Cleared before the work, so a failed build is not repeated by every query; it is tried again
    // once the mesh is marked dirty or rebuild() is called.
    m_dirty = false;
    Geometry g;
    std::vector<std::pair<int, int>> floorRanges;
    for (NavFloor* f : m_scene.findObjectsOfType<NavFloor>())
        if (f->isActiveAndEnabled()) gather(f->object(), true, g, floorRanges);
    // Floors must be gathered first, since this loop checks floorTris.
    for (NavObstacle* o : m_scene.findObjectsOfType<NavObstacle>())
        if (o->isActiveAndEnabled() && g.floorTris > 0) gather(o->object(), false, g, floorRanges);
    const NavSettings& s = settings;
    // Leaves the build count alone, so agents keep the paths they already planned.
    if (isBuilt() && g == m_impl->builtFrom && sameSettings(s, m_impl->builtWith)) return {};

    // Raised even if the build then fails: agents compare this count to learn that their path
    // belongs to an older mesh.
    ++m_builds;
    // The query refers to the mesh and is released before it. From here on a failure leaves the
    // mesh empty instead of outdated.
    m_impl->query.reset();
    m_impl->mesh.reset();
    m_impl->lastGoal.reset();
    m_impl->polys = 0;
    m_impl->builtFrom = {};
    if (g.floorTris == 0) return Error{"Navigation: there is no floor to build on"};
    if (auto tile = tileCache().find(g, s))
        return m_impl->install(m_scene, std::move(tile->data), tile->polys, std::move(g), s);
    // The cache key and builtFrom need the unmarked areas; the marked ones would not equal what
    // the next gather produces.
    Geometry gathered = g; // the build marks the areas in place

    // False turns off Recast's own logging and timers; failures are reported through the scene's
    // log instead.
    rcContext ctx(false);
    rcConfig cfg{};
    cfg.cs = std::max(s.cellSize, 0.01f);
    cfg.ch = std::max(s.cellHeight, 0.01f);
    cfg.walkableSlopeAngle = std::clamp(s.maxSlope, 0.0f, 89.0f);
    // World sizes become whole cells, rounded against the agent: height and radius up, climb down.
    // With cells 0.2 high and 0.3 wide, a height of 1.7 gives 9, a climb of 0.5 gives 2 and a
    // radius of 0.5 gives 2. Recast needs a height of at least 3 cells.
    cfg.walkableHeight = std::max(3, int(std::ceil(s.agentHeight / cfg.ch)));
    cfg.walkableClimb = std::max(0, int(std::floor(s.agentClimb / cfg.ch)));
    cfg.walkableRadius = std::max(0, int(std::ceil(s.agentRadius / cfg.cs)));
    cfg.maxEdgeLen = int(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Region limits count cells, so their real size follows cellSize: with cells of 0.25, 64 cells
    // are 4 square units. Smaller isolated regions are dropped, and regions below the second limit
    // are merged into neighbours where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    int nverts = int(g.verts.size() / 3), ntris = int(g.tris.size() / 3);
    // Covers the obstacles' vertices too, so one that reaches beyond the floor enlarges the grid.
    rcCalcBounds(g.verts.data(), nverts, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    if (cfg.width * cfg.height > 4096 * 4096) {
        Error e{fmt::format("Navigation: the floor is too large to build ({} x {} cells)", cfg.width, cfg.height)};
        m_scene.log().error(e.message);
        return e;
    }

    auto fail = [&](const char* step) {
        Error e{fmt::format("Navigation: building the mesh failed ({})", step)};
        m_scene.log().error(e.message);
        return e;
    };
    std::unique_ptr<rcHeightfield, Freer<rcHeightfield, rcFreeHeightField>> hf(rcAllocHeightfield());
    if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("heightfield");
    // from counts triangles, so it is multiplied by 3 to index tris but used directly for areas.
    for (auto [from, to] : floorRanges)
        rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, g.verts.data(), nverts, g.tris.data() + size_t(from) * 3,
                                to - from, g.areas.data() + from);
    if (!rcRasterizeTriangles(&ctx, g.verts.data(), nverts, g.tris.data(), g.areas.data(), ntris, *hf,
                              cfg.walkableClimb))
        return fail("rasterise");
    // This filter makes low steps walkable, while the next two take away ledges and places without
    // headroom. They come after it so that they also judge what it added.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

    std::unique_ptr<rcCompactHeightfield, Freer<rcCompactHeightfield, rcFreeCompactHeightfield>> chf(
        rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf))
        return fail("compact");
    hf.reset();
    // Obstacles are hollow once rasterised; their footprints are cleared as solid, then the
    // walkable area shrinks by the agent's radius from every edge, theirs included.
    for (const auto& v : g.volumes)
        rcMarkConvexPolyArea(&ctx, v.outline.data(), int(v.outline.size() / 3), v.ymin - cfg.ch * 2, v.ymax,
                             RC_NULL_AREA, *chf);
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("erode");
    // Regions are grown from this distance field, so it must be computed first, and after the
    // erosion that changes the walkable area.
    if (!rcBuildDistanceField(&ctx, *chf)) return fail("distance field");
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return fail("regions");

    std::unique_ptr<rcContourSet, Freer<rcContourSet, rcFreeContourSet>> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return fail("contours");
    std::unique_ptr<rcPolyMesh, Freer<rcPolyMesh, rcFreePolyMesh>> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return fail("polygons");
    std::unique_ptr<rcPolyMeshDetail, Freer<rcPolyMeshDetail, rcFreePolyMeshDetail>> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return fail("detail");
    // Erosion and the region limit can leave nothing, and Detour cannot make a tile without
    // polygons.
    if (pmesh->npolys == 0) return Error{"Navigation: the floor is narrower than the agent"};

    // Detour's filter looks at flags, not at Recast's areas; a polygon left at 0 would be
    // invisible to queries.
    for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
    dtNavMeshCreateParams p{};
    p.verts = pmesh->verts;
    p.vertCount = pmesh->nverts;
    p.polys = pmesh->polys;
    p.polyAreas = pmesh->areas;
    p.polyFlags = pmesh->flags;
    p.polyCount = pmesh->npolys;
    p.nvp = pmesh->nvp;
    p.detailMeshes = dmesh->meshes;
    p.detailVerts = dmesh->verts;
    p.detailVertsCount = dmesh->nverts;
    p.detailTris = dmesh->tris;
    p.detailTriCount = dmesh->ntris;
    // These three are in world units, unlike the cell counts in cfg.
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentClimb;
    rcVcopy(p.bmin, pmesh->bmin);
    rcVcopy(p.bmax, pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&p, &data, &size)) return fail("tile data");
    // Copied into a plain vector so the cache can hold and duplicate it; Detour's own buffer is
    // then freed here.
    TileCache::Tile tile{std::vector<unsigned char>(data, data + size), pmesh->npolys};
    dtFree(data);
    // Must precede the return, which moves both the geometry and the tile bytes away.
    tileCache().put(gathered, s, tile);
    return m_impl->install(m_scene, std::move(tile.data), tile.polys, std::move(gathered), s);
}

// Builds the mesh and query in locals and sets the members only once everything has worked, so a
// failure keeps the empty state rebuild() left. Fresh and cached tiles both end here.
Result<> NavMesh::Impl::install(Scene& scene, std::vector<unsigned char> tile, int polyCount, Geometry from,
                                const NavSettings& with) {
    auto fail = [&](const char* step) {
        Error e{fmt::format("Navigation: building the mesh failed ({})", step)};
        scene.log().error(e.message);
        return e;
    };
    // Detour keeps the tile and frees it with the mesh.
    auto* data = static_cast<unsigned char*>(dtAlloc(tile.size(), DT_ALLOC_PERM));
    if (!data) return fail("tile data");
    std::copy(tile.begin(), tile.end(), data);
    std::unique_ptr<dtNavMesh, Freer<dtNavMesh, dtFreeNavMesh>> made(dtAllocNavMesh());
    if (!made) {
        dtFree(data);
        return fail("mesh");
    }
    if (dtStatusFailed(made->init(data, static_cast<int>(tile.size()), DT_TILE_FREE_DATA))) {
        dtFree(data);
        return fail("mesh");
    }
    std::unique_ptr<dtNavMeshQuery, Freer<dtNavMeshQuery, dtFreeNavMeshQuery>> madeQuery(dtAllocNavMeshQuery());
    if (!madeQuery || dtStatusFailed(madeQuery->init(made.get(), kMaxQueryNodes))) return fail("query");
    filter.setIncludeFlags(kWalkFlag);
    filter.setExcludeFlags(0);
    mesh = std::move(made);
    query = std::move(madeQuery);
    lastGoal.reset();
    polys = polyCount;
    builtFrom = std::move(from);
    builtWith = with;
    return {};
}

// The closest point on the mesh, searched in a box that extends by reach to each side of p, so a
// reach of 2 covers 4 units. Gives nullopt if there is no mesh, p is not finite or the box holds
// no polygon.
std::optional<Vec3> NavMesh::nearestPoint(Vec3 p, float reach) {
    if (!ensureBuilt() || !std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return std::nullopt;
    float c[3] = {p.x, p.y, p.z}, ext[3] = {reach, reach, reach}, out[3];
    dtPolyRef ref = 0;
    // Detour reports success with a zero reference when the box is empty, so both must be checked.
    if (dtStatusFailed(m_impl->query->findNearestPoly(c, ext, &m_impl->filter, &ref, out)) || !ref) return std::nullopt;
    return Vec3{out[0], out[1], out[2]};
}

// Puts both ends on the mesh, finds a corridor of polygons between them and pulls it straight into
// corners. An unreachable goal is replaced by the nearest point that can be reached, so a result
// may end short of `to`.
std::optional<std::vector<Vec3>> NavMesh::findPath(Vec3 from, Vec3 to) {
    if (!ensureBuilt()) return std::nullopt;
    for (float v : {from.x, from.y, from.z, to.x, to.y, to.z})
        if (!std::isfinite(v)) return std::nullopt;
    dtNavMeshQuery& q = *m_impl->query;
    const dtQueryFilter& f = m_impl->filter;
    float start[3], end[3], a[3] = {from.x, from.y, from.z}, b[3] = {to.x, to.y, to.z};
    float near[3] = {kStartReach, kStartReach, kStartReach};
    dtPolyRef startRef = 0, endRef = 0;
    // The start gets only this one small box: a walker that is away from the mesh has no path,
    // whereas the goal is searched for further out.
    if (dtStatusFailed(q.findNearestPoly(a, near, &f, &startRef, start)) || !startRef) return std::nullopt;
    if (auto& goal = m_impl->lastGoal; goal && goal->to == to) {
        endRef = goal->ref;
        rcVcopy(end, goal->end.data());
    } else {
        // The goal may lie inside furniture or outside the room: look wider until the mesh is met.
        for (float reach : {kStartReach, 8.0f, 64.0f, 1024.0f}) {
            float ext[3] = {reach, reach, reach};
            if (dtStatusSucceed(q.findNearestPoly(b, ext, &f, &endRef, end)) && endRef) break;
        }
        goal = Impl::Goal{to, endRef, {end[0], end[1], end[2]}};
    }
    if (!endRef) return std::nullopt;
    dtPolyRef path[kMaxPathPolys];
    int npath = 0;
    q.findPath(startRef, endRef, start, end, &f, path, &npath, kMaxPathPolys);
    if (npath == 0) return std::nullopt;
    // Detour returns a partial corridor when it cannot reach the goal, and a different last
    // polygon is the sign of it.
    if (path[npath - 1] != endRef) {
        // Out of reach (another island): walk to the point nearest the goal among every polygon
        // connected to the start. Only this case pays for the flood; the mesh is one small tile.
        const dtNavMesh& mesh = *m_impl->mesh;
        std::vector<dtPolyRef> open{startRef};
        std::unordered_set<dtPolyRef> seen{startRef};
        // Starts from the partial corridor's end, so another polygon wins only by being strictly
        // nearer to the goal.
        dtPolyRef bestRef = path[npath - 1];
        float best[3];
        q.closestPointOnPoly(bestRef, b, best, nullptr);
        float bestD = rcVdistSqr(best, b);
        while (!open.empty()) {
            dtPolyRef ref = open.back();
            open.pop_back();
            float pt[3];
            if (dtStatusSucceed(q.closestPointOnPoly(ref, b, pt, nullptr)) && rcVdistSqr(pt, b) < bestD) {
                bestD = rcVdistSqr(pt, b);
                bestRef = ref;
                rcVcopy(best, pt);
            }
            const dtMeshTile* tile = nullptr;
            const dtPoly* poly = nullptr;
            // The unchecked lookup relies on what enters the list: the start found by the query,
            // and neighbours that passed the checked lookup below.
            mesh.getTileAndPolyByRefUnsafe(ref, &tile, &poly);
            for (unsigned int i = poly->firstLink; i != DT_NULL_LINK; i = tile->links[i].next) {
                dtPolyRef next = tile->links[i].ref;
                const dtMeshTile* nextTile = nullptr;
                const dtPoly* nextPoly = nullptr;
                if (!next || dtStatusFailed(mesh.getTileAndPolyByRef(next, &nextTile, &nextPoly))) continue;
                // Applies the filter's include flags, so the flood stays on polygons a path may
                // cross. Inserting into seen on push queues each polygon once and ends the loop
                // even where links form circles.
                if ((nextPoly->flags & f.getIncludeFlags()) && seen.insert(next).second) open.push_back(next);
            }
        }
        rcVcopy(end, best);
        // Searches again with the replacement goal, because the first corridor may lead to another
        // polygon.
        q.findPath(startRef, bestRef, start, end, &f, path, &npath, kMaxPathPolys);
        if (npath == 0) return std::nullopt;
    }
    float corners[kMaxCorners * 3];
    int ncorners = 0;
    // The first corner is the start itself, which is why NavAgent begins with corner 1.
    q.findStraightPath(start, end, path, npath, corners, nullptr, nullptr, &ncorners, kMaxCorners);
    if (ncorners == 0) return std::nullopt;
    std::vector<Vec3> out;
    out.reserve(size_t(ncorners));
    for (int i = 0; i < ncorners; ++i) out.push_back({corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]});
    return out;
}

namespace nav {
std::optional<std::vector<Vec3>> findPath(Scene& scene, Vec3 from, Vec3 to) {
    return scene.service<NavMesh>().findPath(from, to);
}
Result<> rebuild(Scene& scene) { return scene.service<NavMesh>().rebuild(); }
} // namespace nav

// --- markers ---

void NavFloor::onEnabled() { scene().service<NavMesh>().markDirty(); }
// Uses findService() and accepts null: without a mesh there is nothing to mark.
void NavFloor::onDisabled() {
    if (auto* m = scene().findService<NavMesh>()) m->markDirty();
}
void NavObstacle::onEnabled() { scene().service<NavMesh>().markDirty(); }
void NavObstacle::onDisabled() {
    if (auto* m = scene().findService<NavMesh>()) m->markDirty();
}

// --- the agent ---

namespace {
constexpr float kReached = 0.05f; // a corner this close (horizontally) counts as reached
// Ignores height, so an agent whose origin sits above the mesh can still reach its corners.
float flatDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }
} // namespace

// Plans a path from the current position and returns whether there is one. It may be called every
// frame: the same target, an unmoved agent and an unchanged mesh reuse the last answer, including
// a failed one.
bool NavAgent::setDestination(Vec3 target) {
    Vec3 from = transform().position();
    NavMesh& mesh = scene().service<NavMesh>();
    if (m_planned && target == m_destination && from == m_plannedFrom && !mesh.isDirty() &&
        m_plannedBuild == mesh.buildCount())
        return hasPath();
    auto path = mesh.findPath(from, target);
    m_destination = target;
    m_plannedFrom = from;
    m_planned = true;
    // Read after findPath(), which may have rebuilt the mesh; an earlier value would make the next
    // call plan again for nothing.
    m_plannedBuild = mesh.buildCount();
    m_next = 1;
    if (!path) {
        m_corners.clear();
        return false;
    }
    m_corners = std::move(*path);
    return true;
}

void NavAgent::resetPath() {
    m_corners.clear();
    m_planned = false;
    m_next = 1;
}

// The index of the corner to head for, passing over those already reached but stopping at the
// last. It stores nothing, so the const queries can use it; onUpdate() saves the result in m_next.
size_t NavAgent::nextCorner() const {
    if (m_corners.empty()) return 0;
    Vec3 pos = transform().position();
    // Limits the index for a path of a single corner, where m_next starts at 1 but only 0 exists.
    size_t i = std::min(m_next, m_corners.size() - 1);
    while (i + 1 < m_corners.size() && flatDistance(pos, m_corners[i]) <= kReached) ++i;
    return i;
}

Vec3 NavAgent::steeringTarget() const {
    if (m_corners.empty()) return transform().position();
    return m_corners[nextCorner()];
}

// Length along the path, not straight to the goal: 2 to the next corner, then legs of 3 and 4,
// make 9. It is 0 without a path too, so it does not by itself prove arrival.
float NavAgent::remainingDistance() const {
    if (m_corners.empty()) return 0;
    size_t i = nextCorner();
    float d = Vec3::distance(transform().position(), m_corners[i]);
    for (size_t k = i; k + 1 < m_corners.size(); ++k) d += Vec3::distance(m_corners[k], m_corners[k + 1]);
    return d;
}

void NavAgent::onUpdate() {
    if (!updatePosition || m_corners.empty()) return;
    float step = speed * time().deltaTime;
    float left = remainingDistance() - stoppingDistance;
    // Shortens the step to end at the stopping distance: speed 3 over 0.5 s is 1.5, but with 2
    // remaining and a stopping distance of 1 the agent moves 1. Inside that distance it stays put
    // rather than backing off.
    step = std::min(step, std::max(0.0f, left));
    Vec3 pos = transform().position();
    m_next = nextCorner();
    // One step may pass several corners: with 1.5 to go and a corner 1 away, the remaining 0.5 is
    // spent towards the next, so speed does not drop at turns.
    while (step > 0 && m_next < m_corners.size()) {
        Vec3 target = m_corners[m_next];
        float d = Vec3::distance(pos, target);
        if (d <= step) {
            pos = target;
            step -= d;
            // Leaves m_next on the last corner, keeping it a valid index.
            if (m_next + 1 >= m_corners.size()) break;
            ++m_next;
        } else {
            // Here d is greater than a positive step, so the division cannot be by zero.
            pos += (target - pos) / d * step;
            step = 0;
        }
    }
    transform().setPosition(pos);
    // Counts the agent's own walking as planned, so setDestination() with the same target keeps
    // this path unless something else moved the agent.
    m_plannedFrom = pos;
}

} // namespace ct
