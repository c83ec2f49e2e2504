#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <string>
#include <string_view>

namespace ct {

// The floating money text ("- $15", "+ $130"): shows `myText` (set it before the first frame),
// grows while rising, hovers for 2 s and destroys its object. The growth takes one step per
// frame, so its length in seconds follows the frame rate.
class TextMeshController final : public Component {
public:
    std::string myText;

    // Spawns `templateName` at `position` showing `text`, inside the same top-level object as
    // `from` (the kitchen's root), so hiding the kitchen, as a waiter level does when it goes back
    // to the dining room, hides a text still in the air too. Logs a template without the
    // controller; an unknown template is logged by the spawn.
    static void show(Scene& scene, std::string_view templateName, Vec3 position, const SceneObject& from,
                     std::string text);

protected:
    void onStarted() override { startRoutine(scaleUp()); }

private:
    Routine scaleUp();
};

} // namespace ct
