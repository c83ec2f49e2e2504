#include "app/Autoplay.h"

#include "platform/core/Scene.h"
#include "platform/scene/SceneList.h"

namespace ct {

bool startAutoplay(Scene& scene, std::string& error) {
    error = "no built-in player for scene \"" + scene.scenes().activeName() + "\"";
    return false;
}

bool autoplayFinished(Scene& /*scene*/) { return true; }

} // namespace ct
