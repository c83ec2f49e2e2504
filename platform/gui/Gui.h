#pragma once
// The immediate-mode GUI: calls made inside Component::onGUI record what to draw this frame, and
// the renderer draws the record last, over the 3D scene and the UI canvases. Rectangles are
// screen pixels with the origin at the lower left, like every screen point.
//
// The calls are members of the scene's GuiLayer (GuiLayer::of(scene()) inside a component). A
// scene gets its layer from attach(scene) — the window backend and the app call it — or on its
// first use. The tint (color()) is white at the start of every frame of its scene; a button
// reads the pointer as it was sampled at the start of the frame.
#include "platform/core/Scene.h"
#include "platform/render/DrawList.h"
#include "platform/render/Render.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ct::gui {

struct Command {
    enum class Kind { Texture, Button, Label };
    Kind kind = Kind::Texture;
    Rect rect;
    TexturePtr texture;
    Color tint = Color::white();
    std::string text;
    float pixelSize = 0;
    bool held = false; // a button the pointer holds down
};

// Also the GUI's draw source: each frame the renderer draws, it adds buildDrawList(*this) to
// the scene's draw list, over the canvases.
class GuiLayer final : public Service, public DrawSource {
public:
    explicit GuiLayer(Scene& scene);
    static GuiLayer& of(Scene& scene) { return scene.service<GuiLayer>(); }
    void onTriggerPhase() override;
    void addDrawItems(DrawList& list) override;

    // True in the frame the pointer is released over the rectangle after being pressed inside it.
    bool button(Rect rect, std::string_view text);
    void label(Rect rect, std::string_view text, Color color = Color::white(), float pixelSize = 22);
    // Stretches a texture over the rectangle, tinted with color().
    void drawTexture(Rect rect, const TexturePtr& texture);
    // The same with a tint of its own (color() is not applied).
    void drawTexture(Rect rect, const TexturePtr& texture, Color tint);
    Color color() const { return m_color; }
    void setColor(Color c) { m_color = c; }

    // What this frame's GUI passes asked for, in call order.
    const std::vector<Command>& commands() const { return m_commands; }
    Scene& scene() { return m_scene; }

private:
    Scene& m_scene;
    std::vector<Command> m_commands;
    Color m_color = Color::white();
    std::optional<Vec2> m_pressAt;   // where the pointer went down, while it is held (and in the release frame)
    std::optional<Vec2> m_releaseAt; // set in the frame the pointer went up
    Vec2 m_pointer;
    bool m_held = false;
};

GuiLayer& attach(Scene& scene);
// The recorded commands as quads for the renderer (labels rasterised).
std::vector<DrawQuad> buildDrawList(const GuiLayer& layer);

} // namespace ct::gui
