#pragma once
// Draws a scene with OpenGL 3.3 core (the GLES 3 subset): every enabled camera by depth (its
// clear, then opaque meshes, then transparent meshes and 3D texts back to front), then the UI
// canvases, then the GUI layer's record. Frames are drawn into an offscreen buffer (multisampled
// when asked), resolved, and copied to the window; the resolved image of the last frame stays
// readable for screenshots. Needs a current GL context for every call, init included.
#include "platform/core/Scene.h"

#include <memory>
#include <string>
#include <vector>

namespace ct {

struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int uiQuads = 0;
    int textures = 0; // uploaded and alive
};

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // samples: 0 or 1 for none, else the multisample count (lowered to what the driver offers).
    bool init(int samples, std::string* error);
    void render(Scene& scene, int width, int height);
    // A bare frame: clear and one textured quad through the same path to the window; the
    // yardstick a benchmark sets beside render().
    void renderBaseline(int width, int height);
    // The last frame as RGBA8, rows bottom to top; false before the first frame.
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;
    const RenderStats& stats() const;
    std::string driverDescription() const; // GL vendor, renderer and version

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

} // namespace ct
