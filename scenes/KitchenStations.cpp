#include "scenes/KitchenStations.h"

namespace ct {

void installKitchenStations(SceneObject& /*kitchenRoot*/) {}

} // namespace ct
