#pragma once
// Draws a scene with OpenGL 3.3 core (the GLES 3 subset): every enabled camera by depth (its
// clear, then opaque meshes, then transparent meshes and the draw list's world quads back to
// front), then the draw list's screen quads in order (see DrawList.h for who fills it). Meshes
// and quads go in instanced runs that share a mesh, a texture and the state. With one camera
// and no multisampling, opaque meshes unchanged for a few frames are kept in a still layer drawn
// once and copied in each frame, so only what moves is shaded again; the picture is the same. A frame goes into the window's
// back buffer (through a multisampled buffer when asked), where readPixels finds it until the buffers are swapped.
// Needs a current GL context for every call, init included.
#include "platform/core/Result.h"
#include "platform/core/Scene.h"
#include "platform/render/Damage.h"

#include <memory>
#include <string>
#include <vector>

namespace ct {

struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int uiQuads = 0;
    int textures = 0;    // uploaded and alive
    int stillMeshes = 0; // opaque meshes the frame took from the still layer instead of drawing
    int repaintedPixels = 0; // window pixels the frame painted (all of them unless it kept the rest)
};

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // samples: 0 or 1 for none, else the multisample count (lowered to what the driver offers);
    // < 0: 4 on a hardware GL, none on a software one (llvmpipe pays dearly for it).
    // An error says what the driver lacks (the GL version) or which shader failed and why.
    Result<> init(int samples);
    // Draws a frame; returns false, drawing nothing, when it would be the same picture as the
    // last one (nothing that decides it changed), so an idle screen costs next to nothing.
    bool render(Scene& scene, int width, int height);
    // The next render() draws whatever happened (the window was uncovered, a screenshot).
    void invalidate();
    // Tells the renderer whether the window's back buffer keeps its pixels from one frame to the
    // next (frames are shown by copying the changed parts out, never by swapping buffers). Then,
    // with one camera and no multisampling, render() repaints only the rectangles where the
    // picture changed (see Damage.h) and damage() lists them; the picture is the same.
    void keepBackBuffer(bool on);
    // The window rectangles the last render() or renderBaseline() painted, for the presenter.
    const std::vector<PixelRect>& damage() const;
    // A bare frame: clear and one textured quad through the same path to the window; the
    // yardstick a benchmark sets beside render().
    void renderBaseline(int width, int height);
    // The frame just drawn as RGBA8, rows bottom to top, read before the buffers are swapped;
    // false before the first frame.
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;
    // Draws the scene as it stands into a buffer of its own with `samples` multisamples (smooth
    // edges even where the window goes without) and reads it back as opaque RGBA8, rows bottom
    // to top; the window is not touched. Fails before init, for an empty size, or when the
    // driver refuses the buffers.
    Result<std::vector<uint8_t>> capture(Scene& scene, int width, int height, int samples);
    const RenderStats& stats() const;
    std::string driverDescription() const; // GL vendor, renderer and version
    bool isSoftware() const;
    int samples() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

} // namespace ct
