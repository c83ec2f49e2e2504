#pragma once
#include "platform/render/Render.h"

#include <string>

namespace ct {

class Fader;
class Scene;

// Scene changes behind a cover (Fader). Each call makes its own object "Fader", so two fades
// started close together run side by side.
class Initiate {
public:
    static Fader& Fade(Scene& scene, const std::string& sceneName, Color color, float damping);
    // Every fade between the waiter family's screens: opaque black, damping 3.
    static Fader& Fade(Scene& scene, const std::string& sceneName) { return Fade(scene, sceneName, Color::black(), 3); }
};

} // namespace ct
