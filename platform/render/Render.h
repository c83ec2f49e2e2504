#pragma once
// What the renderer draws: meshes with materials, 3D text. These are plain components; the
// window backend draws every enabled one on an active object each frame, headless draws nothing.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Result.h"
#include "platform/render/Damage.h" // PixelRect

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ct {

// How a texture's pixels are stored: four bytes each, or one coverage byte each that draws as
// white with that alpha (text; a quarter of the memory on both sides of the upload).
enum class PixelFormat { Rgba8, Coverage8 };

// An image made in code or decoded from PNG bytes. Rows run bottom to top. The backend uploads
// it on first use and again whenever `version` changes: only the changed regions when every
// change since its copy was an editRegion() of an unchanged size, else the whole image.
class Texture {
public:
    Texture(int width, int height, std::vector<uint8_t> pixels, std::string name = {},
            PixelFormat format = PixelFormat::Rgba8);
    static std::shared_ptr<Texture> solid(Color c, std::string name = {});
    // Decodes PNG (or JPEG) bytes; an error says why they are not an image
    // this can take (empty, over 64 MB, undecodable, either side over 8192 pixels).
    static Result<std::shared_ptr<Texture>> fromPng(const std::vector<uint8_t>& bytes);

    int width() const { return m_width; }
    int height() const { return m_height; }
    PixelFormat format() const { return m_format; }
    int bytesPerPixel() const { return m_format == PixelFormat::Rgba8 ? 4 : 1; }
    const std::vector<uint8_t>& pixels() const { return m_pixels; }
    // The pixels to change at will: the whole image counts as changed.
    std::vector<uint8_t>& editPixels();
    // The pixels to change inside `region` only (clipped to the image).
    std::vector<uint8_t>& editRegion(PixelRect region);
    // Grows the image to at least width x height; what it showed stays at the same pixels and
    // the new ones are 0. Never shrinks.
    void grow(int width, int height);
    // What changed after `version`: the bounding box of the regions edited since (empty when
    // nothing did), or nothing when the whole image must be taken (a whole edit, a growth, or
    // more edits than are remembered).
    std::optional<PixelRect> changedSince(uint64_t version) const;
    Color pixel(int x, int y) const;
    const std::string& name() const { return m_name; }
    uint64_t version() const { return m_version; }
    bool repeat = true; // wrap mode for texture offsets
    bool smooth = true; // linear filtering

private:
    struct Edit {
        uint64_t version;
        PixelRect region;
    };
    void wholeChange();

    int m_width, m_height;
    PixelFormat m_format;
    std::vector<uint8_t> m_pixels;
    std::string m_name;
    uint64_t m_version = 1;
    uint64_t m_editsFrom = 1; // m_edits holds every edit after this version
    std::vector<Edit> m_edits;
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
