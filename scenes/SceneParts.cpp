/*
 * Makes materials, paints small textures and places objects for the scene builders. World lengths
 * become local ones in inFrame, which divides by an object's world scale axis by axis, so no axis
 * of that scale may be zero. Part, label and boxCollider read the scale once, when called: scale
 * the object and its ancestors first, because a later change stretches what is already built.
 */
#include "scenes/SceneParts.h"

#include "platform/core/Scene.h"
#include "platform/physics/Physics.h"

#include <memory>
#include <vector>

namespace ct::parts {

namespace {

// `v` in the frame of an object whose world scale is `s`.
Vec3 inFrame(Vec3 v, Vec3 s) { return {v.x / s.x, v.y / s.y, v.z / s.z}; }

} // namespace

Material flat(Color c, bool unlit) { return flat(std::string{}, c, unlit); }

Material flat(std::string name, Color c, bool unlit) {
    Material m;
    m.name = std::move(name);
    m.color = c;
    m.unlit = unlit;
    return m;
}

Material tintable(const std::string& name, Color c) {
    Material m;
    m.name = name;
    m.mainTexture = Texture::solid(c, name);
    return m;
}

Material glowing(Color c) {
    Material m = flat(c);
    m.emission = c;
    return m;
}

// Alpha is fixed at 255, so the alpha `at` returns is dropped. Its other components must lie in
// 0..1: they are cut, not rounded (0.5 becomes 127), and a value too big for a byte has no defined
// conversion.
TexturePtr paint(int size, const std::string& name, const std::function<Color(int x, int y)>& at) {
    std::vector<uint8_t> px(static_cast<size_t>(size * size * 4));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            Color c = at(x, y);
            uint8_t* p = &px[static_cast<size_t>((y * size + x) * 4)];
            p[0] = static_cast<uint8_t>(c.r * 255);
            p[1] = static_cast<uint8_t>(c.g * 255);
            p[2] = static_cast<uint8_t>(c.b * 255);
            p[3] = 255;
        }
    return std::make_shared<Texture>(size, size, std::move(px), name);
}

TexturePtr stripes(Color a, Color b, int bands, const std::string& name) {
    constexpr int kSize = 32;
    // Integer division picks the band: with 6 bands, row 5 gives 30 / 32 = 0 and row 6 gives 36 /
    // 32 = 1. An even count ends on `b`, so the colours still alternate where the texture wraps.
    return paint(kSize, name, [&](int, int y) { return ((y * bands / kSize) % 2 == 0) ? a : b; });
}

SceneObject& node(Scene& scene, SceneObject* parent, const std::string& name, Vec3 pos, Vec3 scale) {
    SceneObject& o = scene.createObject(name, parent);
    o.transform().localPosition = pos;
    o.transform().localScale = scale;
    return o;
}

SceneObject& part(SceneObject& parent, const std::string& name, MeshKind mesh, Material mat, Vec3 offset, Vec3 size,
                  Vec3 euler) {
    Vec3 ps = parent.transform().lossyScale();
    // Under a parent scaled to 1.8 in x, a width of 1.9 is stored as about 1.06.
    SceneObject& o = node(parent.scene(), &parent, name, inFrame(offset, ps), inFrame(size, ps));
    o.transform().setLocalEulerAngles(euler);
    o.addComponent<MeshRenderer>(mesh, std::move(mat));
    return o;
}

TextMesh& label(SceneObject& parent, const std::string& name, const std::string& text, Vec3 offset, float size,
                Color color, TextAnchor anchor) {
    Vec3 ps = parent.transform().lossyScale();
    SceneObject& o = node(parent.scene(), &parent, name, inFrame(offset, ps), inFrame(Vec3::one(), ps));
    auto& t = o.addComponent<TextMesh>();
    t.text = text;
    t.characterSize = size;
    t.color = color;
    t.anchor = anchor;
    t.outline = Color(0, 0, 0, 0.8f);
    return t;
}

BoxCollider& boxCollider(SceneObject& o, Vec3 worldSize, Vec3 worldCenter) {
    auto& c = o.addComponent<BoxCollider>();
    Vec3 s = o.transform().lossyScale();
    // A depth of 0.6 on a body scaled to 0.2 is stored as 3, so a collider can be deeper than its
    // look.
    c.size = inFrame(worldSize, s);
    c.center = inFrame(worldCenter, s);
    return c;
}

SceneObject& box(Scene& scene, SceneObject* parent, const std::string& name, Vec3 pos, Vec3 size, Material mat,
                 MeshKind mesh) {
    SceneObject& o = node(scene, parent, name, pos, size);
    o.addComponent<MeshRenderer>(mesh, std::move(mat));
    return o;
}

SceneObject& button(SceneObject& parent, const std::string& name, const std::string& text, Vec3 offset, Vec2 size,
                    Color color) {
    SceneObject& b = part(parent, name, MeshKind::Box, flat(color, true), offset, {size.x, size.y, 0.2f});
    b.addComponent<BoxCollider>();
    // The box reaches 0.1 forward, half its depth, so -0.15 keeps the text 0.05 clear of its face.
    label(b, name + "-label", text, {0, 0, -0.15f}, 0.06f);
    return b;
}

} // namespace ct::parts
