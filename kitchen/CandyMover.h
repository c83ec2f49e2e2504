#pragma once
// A candy taken from the jar: follows the pointer while the primary button is held; at the
// release it goes to the last close customer, in tag-lookup order, which lowers the jar's stock,
// and is destroyed either way.
#include "platform/core/Component.h"

namespace ct {

class CandyMover final : public Component {
public:
    bool canGetDragged = true; // false from the first release

    void followInputPosition();
    void checkCorrectPlacement();

protected:
    void onCreated() override { canGetDragged = true; }
    void onUpdate() override;
};

} // namespace ct
