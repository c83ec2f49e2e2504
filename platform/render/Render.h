#pragma once
// What the renderer draws: meshes with materials, 3D text. These are plain components; the
// window backend draws every enabled one on an active object each frame, headless draws nothing.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Result.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ct {

// An RGBA8 image made in code or decoded from PNG bytes. Rows run bottom to top. The backend
// uploads it on first use and again whenever `version` changes.
class Texture {
public:
    Texture(int width, int height, std::vector<uint8_t> rgba, std::string name = {});
    static std::shared_ptr<Texture> solid(Color c, std::string name = {});
    // Decodes PNG (or JPEG) bytes; an error says why they are not an image
    // this can take (empty, over 64 MB, undecodable, either side over 8192 pixels).
    static Result<std::shared_ptr<Texture>> fromPng(const std::vector<uint8_t>& bytes);

    int width() const { return m_width; }
    int height() const { return m_height; }
    const std::vector<uint8_t>& pixels() const { return m_pixels; }
    std::vector<uint8_t>& editPixels() {
        ++m_version;
        return m_pixels;
    }
    Color pixel(int x, int y) const;
    const std::string& name() const { return m_name; }
    uint64_t version() const { return m_version; }
    bool repeat = true; // wrap mode for texture offsets
    bool smooth = true; // linear filtering

private:
    int m_width, m_height;
    std::vector<uint8_t> m_pixels;
    std::string m_name;
    uint64_t m_version = 1;
};
using TexturePtr = std::shared_ptr<Texture>;

struct Material {
    std::string name;
    Color color = Color::white();
    TexturePtr mainTexture; // "_MainTex"; none: plain colour
    Vec2 mainTextureOffset;
    Vec2 mainTextureScale{1, 1};
    Color emission = Color::black(); // added after lighting (status lights)
    bool unlit = false;              // ignore lights (UI-like quads, screens)
    // Drawn after opaque objects, back to front; also true whenever color.a < 1.
    bool transparent = false;
    bool isTransparent() const { return transparent || color.a < 0.999f; }
};

enum class MeshKind { Box, Quad, Cylinder, Sphere, Capsule, Cone, Disc };

class MeshRenderer final : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(MeshKind kind, Material mat) : mesh(kind), material(std::move(mat)) {}
    MeshKind mesh = MeshKind::Box;
    Material material;
    int sortingOrder = 0; // among transparent objects: higher draws later
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// Text drawn in the world as a flat mesh facing -z of its object (towards a camera looking +z).
class TextMesh final : public Component {
public:
    std::string text;
    Color color = Color::white();
    float characterSize = 0.1f; // world units per font pixel / 10
    int fontSize = 48;
    bool bold = true;
    TextAnchor anchor = TextAnchor::MiddleCenter;
    Color outline = Color::clear(); // a = 0: no outline
};

} // namespace ct
