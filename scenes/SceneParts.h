#pragma once
// The building blocks every scene builder shares: materials, code-made textures, and objects placed
// in world units under their parent. Sizes and offsets given to part, label, box and button are
// world lengths whatever the parent's scale (divided by the parent's world scale); parents are
// unrotated or turned about y only.
#include "platform/core/SceneObject.h"
#include "platform/render/Render.h"

#include <functional>
#include <string>

namespace ct {
class BoxCollider;
}

namespace ct::parts {

// --- materials ---
Material flat(Color c, bool unlit = false);
Material flat(std::string name, Color c, bool unlit = false);
// A white material over a one-colour texture: what the game tints (material colour) then
// multiplies the look instead of replacing it.
Material tintable(const std::string& name, Color c);
// Lit by itself: status lights.
Material glowing(Color c);

// --- textures ---
// A square RGBA texture of `size` pixels, each the colour `at(x, y)` gives (rows bottom to top).
TexturePtr paint(int size, const std::string& name, const std::function<Color(int x, int y)>& at);
// Horizontal bands, for textures that scroll upward (the coffee stream) or just read as stripes.
TexturePtr stripes(Color a, Color b, int bands, const std::string& name);

// --- objects ---
// An empty object at a local position and scale (no world-unit conversion: for roots and groups).
SceneObject& node(Scene& scene, SceneObject* parent, const std::string& name, Vec3 pos, Vec3 scale = Vec3::one());
// A look (mesh renderer) under `parent`.
SceneObject& part(SceneObject& parent, const std::string& name, MeshKind mesh, Material mat, Vec3 offset, Vec3 size,
                  Vec3 euler = {});
// A text under `parent`, drawn at its character size whatever the parent's scale, with a dark outline.
TextMesh& label(SceneObject& parent, const std::string& name, const std::string& text, Vec3 offset, float size,
                Color color = Color::white(), TextAnchor anchor = TextAnchor::MiddleCenter);
// A box collider of a world size and centre on `o` (in `o`'s frame, so after `o` is scaled).
BoxCollider& boxCollider(SceneObject& o, Vec3 worldSize, Vec3 worldCenter = {});
// A look whose own scale is its size: node + renderer. Local units under `parent`.
SceneObject& box(Scene& scene, SceneObject* parent, const std::string& name, Vec3 pos, Vec3 size, Material mat,
                 MeshKind mesh = MeshKind::Box);
// A box button (unlit look, collider) with its label "<name>-label"; the object carries the name
// the game's button handlers act on. World units under `parent`; 0.2 deep.
SceneObject& button(SceneObject& parent, const std::string& name, const std::string& text, Vec3 offset, Vec2 size,
                    Color color);

} // namespace ct::parts
