#pragma once
namespace ct {
class Scene;
class SceneObject;

// The dispenser id whose pieces are raw and cook on the grill ("Patty"); the others are ready.
inline constexpr int kRawIngredientId = 2;
// The floating money text template the plate and burned pieces spawn at the bin.
inline constexpr const char* kMoneyTextTemplate = "FloatingMoneyText";

// Registers the ingredient piece templates, named after their ingredient, in dispenser-id order:
// "BottomBun", "Patty", "Cheese", "Lettuce", "Tomato", "TopBun". Each is a disc look (a child
// object with the renderer), a box collider and a ProductMover with its raw, cooked and burned
// materials. The scene list must call it once, with the other templates.
void registerStationTemplates(Scene& scene);
// Puts the stations' components on the kitchen built under `kitchenRoot`, found there by name:
// "Dispenser-1".."Dispenser-6" (IngredientsController), "ServerPlate" (PlateController),
// "TrashBin" (TrashBinController); "Grill" must carry its GrillController already. Tags,
// colliders, renderers and audio sources are added where the builder left them out.
void installKitchenStations(SceneObject& kitchenRoot);
} // namespace ct
