/*
 * Draws a full-screen cover on the GUI pass and moves its opacity toward a goal chosen by
 * isFadeIn. Covering ends in the scene request, uncovering in destroying the fader's object.
 */
#include "shell/Fader.h"

#include "platform/core/Scene.h"
#include "platform/gui/Gui.h"
#include "platform/scene/SceneList.h"

#include <algorithm>

namespace ct {

void Fader::onSceneLoaded(std::string_view) {
    if (isActiveAndEnabled()) isFadeIn = true;
}

void Fader::onGUI() {
    if (!start) return;
    gui::GuiLayer& gui = gui::GuiLayer::of(scene());
    if (!m_pixel || m_pixelColor != fadeColor) {
        m_pixel = Texture::solid(fadeColor, "FaderPixel");
        m_pixelColor = fadeColor;
    }
    gui.setColor(gui.color().withAlpha(std::clamp(alpha, 0.0f, 1.0f)));
    const Screen& screen = scene().screen();
    gui.drawTexture({0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)}, m_pixel);

    float t = std::clamp(fadeDamp * time().deltaTime, 0.0f, 1.0f);
    // The goals lie beyond 0 and 1 because each step closes just a share of the gap. With damping
    // 3 and a 0.05 s frame, t is 0.15 and alpha goes from 0 to 0.165.
    float goal = isFadeIn ? -0.1f : 1.1f;
    alpha += (goal - alpha) * t;
    if (alpha >= 1 && !isFadeIn) {
        // Requests on the passes between full cover and the new scene's arrival are folded into one.
        if (m_loadRequested) return;
        m_loadRequested = true;
        object().keepAcrossLoads();
        if (!SceneList::of(scene()).load(fadeScene)) isFadeIn = true;
    } else if (alpha <= 0 && isFadeIn) {
        scene().destroy(object());
    }
}

} // namespace ct
