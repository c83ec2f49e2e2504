#pragma once
#include "platform/core/Component.h"
#include "platform/render/Render.h"

#include <string>

namespace ct {

// One scene change behind a cover: made by Initiate::Fade on an object of its own. On each GUI
// pass it draws the cover at `alpha` and moves alpha towards full cover with the scaled frame
// time (so it stands still at time scale 0); at full cover it asks once for `fadeScene`, keeps its
// object across the load, and once any scene has loaded it uncovers and destroys its object.
// A load the build list refuses (unknown or not built yet) is logged by the list; the fader then
// uncovers the screen it covered instead of leaving it black.
class Fader final : public Component {
public:
    bool start = false;
    float fadeDamp = 0;
    std::string fadeScene;
    float alpha = 0;
    Color fadeColor = Color::black();
    bool isFadeIn = false;

    void onSceneLoaded(std::string_view sceneName) override;

protected:
    void onGUI() override;

private:
    TexturePtr m_pixel; // one pixel of fadeColor, made on the first pass that draws
    Color m_pixelColor;
    bool m_loadRequested = false;
};

} // namespace ct
