#pragma once
// The immediate-mode GUI: calls made inside Component::onGUI record what to draw this frame, and
// the window backend draws the record last, over the 3D scene and the UI canvases. Rectangles
// are screen pixels with the origin at the lower left, like every screen point.
//
// The calls act on the current layer: the GuiLayer of the scene whose frame is running (a
// layer becomes current at the start of each frame of its scene, and when attach() makes it).
// A scene gets its layer from attach(scene) — the window backend and the app call it — or on
// its first scene.service<GuiLayer>(). Without a current layer the calls draw nothing and
// button() returns false. The tint (color()) is white at the start of every frame.
#include "platform/core/Scene.h"
#include "platform/render/Render.h"
#include "platform/ui/Ui.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ct::gui {

// True in the frame the pointer is released over the rectangle after being pressed inside it.
bool button(Rect rect, std::string_view text);
void label(Rect rect, std::string_view text, Color color = Color::white(), float pixelSize = 22);
// Stretches a texture over the rectangle, tinted with color().
void drawTexture(Rect rect, const TexturePtr& texture);
// The same with a tint of its own (color() is not applied).
void drawTexture(Rect rect, const TexturePtr& texture, Color tint);
Color color();
void setColor(Color c);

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

class GuiLayer final : public Service {
public:
    explicit GuiLayer(Scene& scene) : m_scene(scene) {}
    ~GuiLayer() override;
    void onTriggerPhase() override;

    // What this frame's GUI passes asked for, in call order.
    const std::vector<Command>& commands() const { return m_commands; }
    static GuiLayer* current() { return s_current; }
    void makeCurrent() { s_current = this; }
    Scene& scene() { return m_scene; }

private:
    friend bool button(Rect, std::string_view);
    friend void label(Rect, std::string_view, Color, float);
    friend void drawTexture(Rect, const TexturePtr&, Color);
    friend Color color();
    friend void setColor(Color);

    static inline GuiLayer* s_current = nullptr;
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
std::vector<ui::Quad> buildDrawList(const GuiLayer& layer);

} // namespace ct::gui
