/*
 * Records GUI calls as commands during a frame and turns them into quads when the renderer asks.
 * onTriggerPhase must run before the GUI calls: it empties the last record, resets the tint and
 * settles the one press and release state that the frame's buttons read. Buttons answer from that
 * state at once, while drawing waits until addDrawItems has buildDrawList lay out the text and
 * make the quads.
 */
#include "platform/gui/Gui.h"

#include "platform/input/Input.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace ct::gui {

GuiLayer::GuiLayer(Scene& scene) : m_scene(scene) { DrawSources::of(scene).add(*this, draw_order::kGuiLayer); }

void GuiLayer::addDrawItems(DrawList& list) {
    std::vector<DrawQuad> quads = buildDrawList(*this);
    list.screen.insert(list.screen.end(), std::make_move_iterator(quads.begin()), std::make_move_iterator(quads.end()));
}

void GuiLayer::onTriggerPhase() {
    m_commands.clear();
    m_color = Color::white();
    // A release stays visible for one frame; the press goes with it, so a finished click cannot
    // answer again.
    if (m_releaseAt) {
        m_releaseAt.reset();
        m_pressAt.reset();
    }
    Input& in = Input::of(m_scene);
    const Touch* t = in.touchCount() > 0 ? &in.getTouch(0) : nullptr;
    m_pointer = t ? t->position : in.mousePosition;
    bool tEnded = t && (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled);
    bool pressed = in.getMouseButtonDown(0) || (t && t->phase == TouchPhase::Began);
    bool released = in.getMouseButtonUp(0) || tEnded;
    bool held = in.getMouseButton(0) || (t && !tEnded);
    if (pressed) m_pressAt = m_pointer;
    // A press and release within one frame set both points, so a quick click still counts. Losing
    // the held state without a release event also ends the press.
    if (m_pressAt && (released || !held)) m_releaseAt = m_pointer;
    m_held = m_pressAt && !m_releaseAt;
}

GuiLayer& attach(Scene& scene) { return GuiLayer::of(scene); }

bool GuiLayer::button(Rect rect, std::string_view text) {
    bool held = m_held && m_pressAt && rect.contains(*m_pressAt) && rect.contains(m_pointer);
    m_commands.push_back({Command::Kind::Button, rect, {}, m_color, std::string(text), 0, held});
    return m_releaseAt && m_pressAt && rect.contains(*m_pressAt) && rect.contains(*m_releaseAt);
}

void GuiLayer::label(Rect rect, std::string_view text, Color c, float pixelSize) {
    Color t = m_color;
    m_commands.push_back({Command::Kind::Label,
                          rect,
                          {},
                          {c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a},
                          std::string(text),
                          pixelSize,
                          false});
}

void GuiLayer::drawTexture(Rect rect, const TexturePtr& texture) { drawTexture(rect, texture, m_color); }

void GuiLayer::drawTexture(Rect rect, const TexturePtr& texture, Color tint) {
    if (!texture) return;
    m_commands.push_back({Command::Kind::Texture, rect, texture, tint, {}, 0, false});
}

std::vector<DrawQuad> buildDrawList(const GuiLayer& layer) {
    std::vector<DrawQuad> out;
    auto addLabel = [&](const Rect& r, const std::string& s, Color c, float px) {
        text::Style st;
        // Rounded to whole pixels and kept at 6 or more, whatever size the caller gave.
        st.pixelSize = std::max(6, static_cast<int>(std::lround(px)));
        st.bold = true;
        st.align = text::Align::Center;
        text::LayoutPtr l = text::layout(s, st);
        if (!l) return;
        // Centred, then snapped to whole pixels: x 10, width 100 and a text width of 41 give 39.5,
        // rounded to 40.
        text::addGlyphQuads(
            out, *l, {std::round(r.x + (r.width - l->size.x) * 0.5f), std::round(r.y + (r.height - l->size.y) * 0.5f)},
            c);
    };
    for (const Command& c : layer.commands()) {
        switch (c.kind) {
        case Command::Kind::Texture: out.push_back(quad(c.rect, c.tint, c.texture)); break;
        case Command::Kind::Label: addLabel(c.rect, c.text, c.tint, c.pixelSize); break;
        case Command::Kind::Button: {
            Color base = c.held ? Color::rgb(0x2b2d42) : Color::rgb(0x3d405b);
            Color bg{base.r * c.tint.r, base.g * c.tint.g, base.b * c.tint.b, 0.92f * c.tint.a};
            // The radius is at most half the height: a button 12 pixels high gets 6, one of 40
            // gets 8. Their text sizes are 8 and 20.
            float radius = std::min(8.0f, c.rect.height * 0.5f);
            out.push_back(quad(c.rect, bg, {}, radius));
            addLabel(c.rect, c.text, Color(1, 1, 1, c.tint.a), std::clamp(c.rect.height * 0.5f, 8.0f, 28.0f));
            break;
        }
        }
    }
    return out;
}

} // namespace ct::gui
