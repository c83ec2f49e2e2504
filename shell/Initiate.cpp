/*
 * Puts a new Fader on its own object and fills it in; the Fader draws nothing until start is set.
 */
#include "shell/Initiate.h"

#include "platform/core/Scene.h"
#include "shell/Fader.h"

namespace ct {

Fader& Initiate::Fade(Scene& scene, const std::string& sceneName, Color color, float damping) {
    SceneObject& o = scene.createObject("Fader");
    Fader& f = o.addComponent<Fader>();
    f.fadeDamp = damping;
    f.fadeScene = sceneName;
    f.fadeColor = color;
    f.start = true;
    return f;
}

} // namespace ct
