/*
 * Draws the button on each GUI pass and starts the fade when it reports a press.
 */
#include "shell/DemoScript.h"

#include "platform/gui/Gui.h"
#include "shell/Initiate.h"

namespace ct {

void DemoScript::onGUI() {
    // The string member `scene` hides the inherited accessor, hence the qualified call.
    if (gui::GuiLayer::of(Component::scene()).button({0, 0, 100, 30}, "Start"))
        Initiate::Fade(Component::scene(), scene, loadToColor, 0.5f);
}

} // namespace ct
