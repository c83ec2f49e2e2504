#pragma once
// A candy taken from the jar: follows the pointer while the primary button is held; at the
// release it goes to the last close customer, in tag-lookup order, which lowers the jar's stock,
// and is destroyed either way. A tap gives it to the one impatient customer instead; with none
// or several, the candy is not taken from the jar.
#include "kitchen/KitchenDrag.h"
#include "platform/core/Component.h"

namespace ct {

class CandyMover final : public Component {
public:
    bool canGetDragged = true; // false from the first release
    // Begun by the jar: a tap hands the candy to the one impatient customer, if exactly one is.
    KitchenDrag::TapWatch tapWatch;

    void followInputPosition();
    void checkCorrectPlacement();

protected:
    void onCreated() override { canGetDragged = true; }
    void onUpdate() override;
};

} // namespace ct
