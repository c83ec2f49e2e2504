#pragma once
#include "platform/core/Component.h"

namespace ct {

// Scrolls the main texture of the object's material upward without end (the texture wraps).
class TextureScroller final : public Component {
public:
    float offset = 0;
    float damper = 5; // offset units per second

protected:
    void onLateUpdate() override;
};

} // namespace ct
