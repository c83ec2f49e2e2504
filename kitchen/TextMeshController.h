#pragma once
#include "platform/core/Component.h"

#include <string>

namespace ct {

// The floating money text ("- $15", "+ $130"): shows `myText` (set it before the first frame),
// grows while rising, hovers for 2 s and destroys its object. The growth takes one step per
// frame, so its length in seconds follows the frame rate.
class TextMeshController final : public Component {
public:
    std::string myText;

protected:
    void onStarted() override { startRoutine(scaleUp()); }

private:
    Routine scaleUp();
};

} // namespace ct
