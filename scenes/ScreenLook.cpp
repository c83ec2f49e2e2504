/*
 * Gives the 2D screens a common look. A screen starts from screenCanvas, whose root carries the
 * backdrop and awning; titles, card panels and buttons are then added under a parent the caller
 * passes, placed from its centre. The pictures are 64-pixel textures painted in code, with row 0
 * at the bottom.
 */
#include "scenes/ScreenLook.h"

#include "platform/core/Scene.h"
#include "scenes/SceneParts.h"

#include <cmath>

namespace ct::look {

namespace {

// Blends all four components, alpha included; `t` is not clamped, so callers keep it in 0..1.
Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

} // namespace

SceneObject& screenCanvas(Scene& scene, const std::string& name) {
    SceneObject& root = ui::makeCanvas(scene, name, {720, 720});
    // Dividing by 63, the last row, makes the top row exactly kTeal; row 0 is exactly kDeep.
    TexturePtr backdrop = parts::paint(64, "ScreenBackdrop", [](int, int y) { return mix(kDeep, kTeal, y / 63.0f); });
    ui::Image& back = ui::makeImage(root, "Backdrop", {0.5f, 0.5f}, {}, {}, Color::white(), backdrop);
    back.object().getComponent<ui::Element>()->stretch();
    // Decoration must not take the pointer from the controls.
    back.raycastTarget = false;
    // The awning: red and cream stripes along the top edge, as over the kitchen's counter.
    TexturePtr awning = parts::paint(64, "ScreenAwning", [](int x, int y) {
        // Stripes are 8 pixels wide, four of each colour; the lowest 6 rows are darkened as a hem.
        bool stripe = (x / 8) % 2 == 0;
        Color c = stripe ? kRed : kCream;
        return y < 6 ? mix(c, kInk, 0.35f) : c;
    });
    awning->smooth = false;
    ui::Image& top = ui::makeImage(root, "Awning", {0.5f, 1.0f}, {}, {}, Color::white(), awning);
    ui::Element& e = *top.object().getComponent<ui::Element>();
    // Both anchors sit on the top edge and span its width, so a sizeDelta x of 0 means full width,
    // and the pivot at the top makes the 34 units hang down.
    e.anchorMin = {0, 1};
    e.anchorMax = {1, 1};
    e.pivot = {0.5f, 1};
    e.sizeDelta = {0, 34};
    top.raycastTarget = false;
    return root;
}

ui::Text& title(SceneObject& parent, const std::string& name, Vec2 offset, const std::string& text, float size) {
    ui::Text& t = ui::makeText(parent, name, {0.5f, 0.5f}, offset, {700, size * 1.4f}, text, size, kCream);
    t.bold = true;
    t.outline = kInk;
    t.outlineWidth = 4;
    t.shadow = Color(0, 0, 0, 0.35f);
    return t;
}

// Returns the card, not the whole panel: the dim layer is the card's sibling, so hiding the panel
// means acting on the card's parent, the object called `name`.
ui::Image& cardPanel(SceneObject& parent, const std::string& name, Vec2 cardSize) {
    ui::Element& panel = ui::makeElement(parent, name, {0.5f, 0.5f}, {}, {});
    panel.stretch();
    ui::Image& dim = ui::makeImage(panel.object(), name + "Dim", {0.5f, 0.5f}, {}, {}, Color(0, 0, 0, 0.6f));
    dim.object().getComponent<ui::Element>()->stretch();
    ui::Image& card = ui::makeImage(panel.object(), name + "Card", {0.5f, 0.5f}, {}, cardSize, kCream);
    card.cornerRadius = 28;
    card.shadow = Color(0, 0, 0, 0.35f);
    ui::Image& band = ui::makeImage(card.object(), name + "Band", {0.5f, 1.0f}, {0, -112}, {180, 6}, kOrange);
    band.cornerRadius = 4;
    band.raycastTarget = false;
    return card;
}

ui::Button& button(SceneObject& parent, const std::string& name, Vec2 offset, Vec2 size, const std::string& label,
                   Color color, float fontSize) {
    ui::Button& b = ui::makeButton(parent, name, {0.5f, 0.5f}, offset, size, label, color);
    // makeButton is given no font size, so it is set afterwards on its "Label" child; if that
    // child or its text is absent, `fontSize` has no effect.
    if (Transform* l = b.object().transform().find("Label"))
        if (auto* t = l->object().getComponent<ui::Text>()) t->fontSize = fontSize;
    return b;
}

TexturePtr padlock() {
    return parts::paint(64, "Padlock", [](int x, int y) {
        // paint drops alpha, so the surround is filled with kLockPlate and blends in only over
        // that colour.
        const Color metal = Color::rgb(0xffd23f), edge = Color::rgb(0xb8860b), clear = kLockPlate; // painted opaque
        // Body: a rounded block in the lower half with a keyhole.
        if (x >= 12 && x < 52 && y >= 6 && y < 36) {
            bool border = x < 15 || x >= 49 || y < 9 || y >= 33;
            float kx = x - 31.5f, ky = y - 22.0f;
            // The keyhole is a disc of radius about 4.5 with a slot 4 pixels wide below it.
            bool hole = (kx * kx + ky * ky < 20) || (std::abs(kx) < 2 && y >= 12 && y < 22);
            return hole ? kInk : border ? edge : metal;
        }
        // Shackle: a half ring above the body.
        float dx = x - 31.5f, dy = y - 36.0f;
        float r = std::sqrt(dx * dx + dy * dy);
        // Rims 1.5 pixels wide edge the ring: straight above the centre, y = 48 (r about 12) is
        // edge and y = 50 (r about 14) is grey.
        if (y >= 36 && r >= 12 && r < 19) return r < 13.5f || r >= 17.5f ? edge : Color::rgb(0xd9dde3);
        if (y >= 30 && y < 36 && std::abs(std::abs(dx) - 15.5f) < 3.5f) return Color::rgb(0xd9dde3);
        return clear;
    });
}

} // namespace ct::look
