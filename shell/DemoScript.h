#pragma once
#include "platform/core/Component.h"
#include "platform/render/Render.h"

#include <string>

namespace ct {

// A one-button test screen for the fade: a GUI button "Start" at the lower-left corner (100 x 30
// pixels) fades to `scene` in `loadToColor` with damping 0.5.
class DemoScript final : public Component {
public:
    std::string scene;
    Color loadToColor = Color::white();

protected:
    void onGUI() override;
};

} // namespace ct
