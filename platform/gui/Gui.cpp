#include "platform/gui/Gui.h"

#include "platform/input/Input.h"
#include "platform/text/Text.h"

#include <cmath>

namespace ct::gui {

GuiLayer::~GuiLayer() {
    if (s_current == this) s_current = nullptr;
}

void GuiLayer::onTriggerPhase() {
    s_current = this;
    m_commands.clear();
    m_color = Color::white();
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
    if (m_pressAt && (released || !held)) m_releaseAt = m_pointer;
    m_held = m_pressAt && !m_releaseAt;
}

GuiLayer& attach(Scene& scene) {
    GuiLayer& l = scene.service<GuiLayer>();
    l.makeCurrent();
    return l;
}

bool button(Rect rect, std::string_view text) {
    GuiLayer* l = GuiLayer::current();
    if (!l) return false;
    bool held = l->m_held && l->m_pressAt && rect.contains(*l->m_pressAt) && rect.contains(l->m_pointer);
    l->m_commands.push_back({Command::Kind::Button, rect, {}, l->m_color, std::string(text), 0, held});
    return l->m_releaseAt && l->m_pressAt && rect.contains(*l->m_pressAt) && rect.contains(*l->m_releaseAt);
}

void label(Rect rect, std::string_view text, Color c, float pixelSize) {
    GuiLayer* l = GuiLayer::current();
    if (!l) return;
    Color t = l->m_color;
    l->m_commands.push_back({Command::Kind::Label,
                             rect,
                             {},
                             {c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a},
                             std::string(text),
                             pixelSize,
                             false});
}

void drawTexture(Rect rect, const TexturePtr& texture) { drawTexture(rect, texture, color()); }

void drawTexture(Rect rect, const TexturePtr& texture, Color tint) {
    GuiLayer* l = GuiLayer::current();
    if (!l || !texture) return;
    l->m_commands.push_back({Command::Kind::Texture, rect, texture, tint, {}, 0, false});
}

Color color() {
    GuiLayer* l = GuiLayer::current();
    return l ? l->m_color : Color::white();
}

void setColor(Color c) {
    if (GuiLayer* l = GuiLayer::current()) l->m_color = c;
}

std::vector<ui::Quad> buildDrawList(const GuiLayer& layer) {
    std::vector<ui::Quad> out;
    auto addLabel = [&](const Rect& r, const std::string& s, Color c, float px) {
        text::Style st;
        st.pixelSize = std::max(6, static_cast<int>(std::lround(px)));
        st.bold = true;
        st.align = text::Align::Center;
        TexturePtr tex = text::rasterize(s, st);
        if (!tex) return;
        float w = static_cast<float>(tex->width()), h = static_cast<float>(tex->height());
        out.push_back(
            ui::quad({std::round(r.x + (r.width - w) * 0.5f), std::round(r.y + (r.height - h) * 0.5f), w, h}, c, tex));
    };
    for (const Command& c : layer.commands()) {
        switch (c.kind) {
        case Command::Kind::Texture: out.push_back(ui::quad(c.rect, c.tint, c.texture)); break;
        case Command::Kind::Label: addLabel(c.rect, c.text, c.tint, c.pixelSize); break;
        case Command::Kind::Button: {
            Color base = c.held ? Color::rgb(0x2b2d42) : Color::rgb(0x3d405b);
            Color bg{base.r * c.tint.r, base.g * c.tint.g, base.b * c.tint.b, 0.92f * c.tint.a};
            float radius = std::min(8.0f, c.rect.height * 0.5f);
            out.push_back(ui::quad(c.rect, bg, {}, radius));
            addLabel(c.rect, c.text, Color(1, 1, 1, c.tint.a), std::clamp(c.rect.height * 0.5f, 8.0f, 28.0f));
            break;
        }
        }
    }
    return out;
}

} // namespace ct::gui
