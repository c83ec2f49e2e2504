#pragma once
// What the rooms above the renderer hand it to draw. The renderer collects the scene's cameras,
// light and meshes itself; everything else reaches it through the scene's DrawSources: before
// each frame it asks every source, in ascending order, to add its items to one DrawList. The 3D
// texts (text room), the UI canvases (ui room) and the GUI layer (gui room) are such sources,
// each a scene service that adds itself when it is made; the renderer names none of them.
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/render/Render.h"

#include <optional>
#include <vector>

namespace ct {

// A screen-space rectangle, drawn over the 3D scene in list order.
struct DrawQuad {
    Rect rect; // pixels, origin at the lower left
    Color color;
    TexturePtr texture; // none: plain colour
    Rect uv{0, 0, 1, 1};
    float radius = 0;         // pixels: rounded corners
    float softness = 0;       // pixels: blurred edge (shadows)
    std::optional<Rect> clip; // pixels: scissor
};
inline DrawQuad quad(Rect rect, Color color, TexturePtr texture = {}, float radius = 0) {
    DrawQuad q;
    q.rect = rect;
    q.color = color;
    q.texture = std::move(texture);
    q.radius = radius;
    return q;
}

// A textured, unlit quad in the world (a glyph of a 3D text): the unit Quad mesh placed by
// `model`, showing the `uv` part of its texture. Drawn with the transparent meshes, back to
// front by `sortPoint`; items with the same order and depth keep their list order (an outline
// before its text).
struct WorldQuad {
    TexturePtr texture;
    Color color;
    Mat4 model;
    Vec3 sortPoint; // where the item stands for depth sorting (its object's position)
    int order = 0;  // like MeshRenderer::sortingOrder
    int layer = 0;  // the object's layer, against each camera's culling mask
    Rect uv{0, 0, 1, 1};
};

struct DrawList {
    std::vector<WorldQuad> world;
    std::vector<DrawQuad> screen;
    void clear() {
        world.clear();
        screen.clear();
    }
};

class DrawSource {
public:
    virtual ~DrawSource() = default;
    // Appends this frame's items; called once per frame the renderer draws or compares.
    virtual void addDrawItems(DrawList& list) = 0;
};

// Screen items of lower orders lie under those of higher ones.
namespace draw_order {
inline constexpr int kWorldText = 0;
inline constexpr int kCanvases = 100;
inline constexpr int kGuiLayer = 200;
} // namespace draw_order

class DrawSources final : public Service {
public:
    explicit DrawSources(Scene&) {}
    static DrawSources& of(Scene& scene) { return scene.service<DrawSources>(); }
    // A source lives as long as the scene (the sources are its services), so none is removed.
    void add(DrawSource& source, int order);
    // Clears the list and lets every source add to it, by order, then by when they were added.
    void fill(DrawList& list) const;

private:
    struct Entry {
        DrawSource* source;
        int order;
    };
    std::vector<Entry> m_sources;
};

} // namespace ct
