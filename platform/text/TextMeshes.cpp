/*
 * Turns the scene's visible TextMesh components into world quads each time addDrawItems is called.
 * Each text has an entry holding its finished quads and the inputs they were built from. While the
 * inputs still match, the stored quads are appended again; otherwise the string is laid out and
 * placed anew. The frame counter has to advance before the texts are walked, because entries not
 * stamped with the current number are erased afterwards.
 */
#include "platform/text/TextMeshes.h"

#include "platform/render/DrawList.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <unordered_map>

namespace ct::text {

namespace {

class TextMeshSource final : public Service, public DrawSource {
public:
    explicit TextMeshSource(Scene& scene) : m_scene(scene) {
        DrawSources::of(scene).add(*this, draw_order::kWorldText);
    }

    void addDrawItems(DrawList& list) override {
        trimCache();
        ++m_frame;
        for (TextMesh* t : m_scene.findObjectsOfType<TextMesh>())
            if (t->enabled() && !t->text.empty() && t->color.a > 0) add(*t, list);
        // Unstamped entries belong to texts that were not added this time, being gone, disabled,
        // empty or fully transparent. Erasing them also releases the layouts they hold.
        std::erase_if(m_placed, [&](const auto& e) { return e.second.seen != m_frame; });
    }

private:
    // A text's quads as they were last placed, and everything they were placed from: a text that
    // stands still adds them again as they are (its layouts are held, so they stay valid even
    // when the atlas is started afresh).
    struct Placed {
        std::string string;
        Style style;
        LayoutPtr text, ring;
        Mat4 base;
        float characterSize = 0;
        int anchor = 0, layer = 0;
        Color color, outline;
        std::vector<WorldQuad> quads;
        uint64_t seen = 0;
    };

    void add(const TextMesh& t, DrawList& list) {
        Style st;
        st.pixelSize = std::clamp(t.fontSize, 4, 256);
        st.bold = t.bold;
        int col = static_cast<int>(t.anchor) % 3;
        st.align = col == 0 ? Align::Left : col == 1 ? Align::Center : Align::Right;
        Mat4 base = t.transform().localToWorld();
        Placed& p = m_placed[&t];
        // A new entry has no text layout, so this fails at once and the text is built. A TextMesh
        // field that affects the quads needs a comparison here, or its change would not show.
        bool same = p.text && p.string == t.text && p.style == st && (p.ring != nullptr) == (t.outline.a > 0) &&
                    std::equal(base.m, base.m + 16, p.base.m) && p.characterSize == t.characterSize &&
                    p.anchor == static_cast<int>(t.anchor) && p.layer == t.object().layer && p.color == t.color &&
                    p.outline == t.outline;
        if (!same) {
            LayoutPtr text = layout(t.text, st);
            if (!text) {
                m_placed.erase(&t);
                return;
            }
            LayoutPtr ring;
            if (t.outline.a > 0) {
                Style os = st;
                // A sixteenth of the glyph size, but at least one pixel: size 64 gives 4, size 20
                // gives 1.
                os.outline = std::max(1, st.pixelSize / 16);
                ring = layout(t.text, os);
            }
            // The values follow the declaration order of Placed; the quads start empty and are
            // filled by place.
            p = {t.text, st, text, ring, base, t.characterSize, static_cast<int>(t.anchor), t.object().layer,
                 t.color, t.outline, {}, 0};
            place(t, *text, ring.get(), base, p.quads);
        }
        p.seen = m_frame;
        list.world.insert(list.world.end(), p.quads.begin(), p.quads.end());
    }

    static void place(const TextMesh& t, const TextLayout& text, const TextLayout* ring, const Mat4& base,
                      std::vector<WorldQuad>& out) {
        int col = static_cast<int>(t.anchor) % 3, row = static_cast<int>(t.anchor) / 3;
        Vec3 at{base.m[12], base.m[13], base.m[14]};
        // World units per layout pixel: with characterSize 1, a box 200 pixels wide becomes 20
        // units wide.
        float k = t.characterSize / 10.0f;
        // The box's centre moves off the object so that the anchor point sits on it; each glyph
        // is a quad of the box.
        auto put = [&](const TextLayout& l, Color c, const Mat4& origin) {
            float w = l.size.x * k, h = l.size.y * k;
            float ox = col == 0 ? w * 0.5f : col == 1 ? 0 : -w * 0.5f;
            float oy = row == 0 ? -h * 0.5f : row == 1 ? 0 : h * 0.5f;
            for (const GlyphQuad& g : l.glyphs) {
                Vec3 centre{ox - w * 0.5f + (g.rect.x + g.rect.width * 0.5f) * k,
                            oy - h * 0.5f + (g.rect.y + g.rect.height * 0.5f) * k, 0};
                Mat4 model = origin * Mat4::trs(centre, Quat::identity(), {g.rect.width * k, g.rect.height * k, 1});
                out.push_back({g.page, c, model, at, 0, t.object().layer, g.uv});
            }
        };
        float tw = text.size.x * k, th = text.size.y * k;
        if (ring) {
            // Anchored left, with the text 20 wide and the ring 22, both boxes would start at the
            // object, so the ring moves by -1 to stick out evenly on both sides.
            float ow = ring->size.x * k, oh = ring->size.y * k;
            // Keep the ring centred on the glyphs whatever the anchor.
            float ax = col == 0 ? -(ow - tw) * 0.5f : col == 1 ? 0 : (ow - tw) * 0.5f;
            float ay = row == 0 ? (oh - th) * 0.5f : row == 1 ? 0 : -(oh - th) * 0.5f;
            put(*ring, t.outline.withAlpha(t.outline.a * t.color.a),
                base * Mat4::trs({ax, ay, 0}, Quat::identity(), Vec3::one()));
        }
        put(text, t.color, base);
    }

    Scene& m_scene;
    // The key serves for lookup only; an entry lives no longer than the first drawn frame that
    // does not add its text.
    std::unordered_map<const TextMesh*, Placed> m_placed;
    uint64_t m_frame = 0;
};

} // namespace

void attachTextMeshes(Scene& scene) { scene.service<TextMeshSource>(); }

} // namespace ct::text
