#pragma once
namespace ct {
class SceneObject;
// Puts the stations' components (dispensers, plate, trash bin) on the kitchen built under `kitchenRoot`.
void installKitchenStations(SceneObject& kitchenRoot);
} // namespace ct
