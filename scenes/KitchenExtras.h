#pragma once
// The kitchen's side-item and candy stations: the two side-request dispensers, the candy jar with
// its stock icon, stock text and buy button, and the templates of the items they give.
namespace ct {
class Scene;
class SceneObject;

// Template names of the items: side items by id (id k is entry k - 1, as the customers'
// availableSideReqs), and the candy.
inline constexpr const char* kSodaTemplate = "Soda";
inline constexpr const char* kCoffeeTemplate = "Coffee";
inline constexpr const char* kCandyTemplate = "Candy";

// Registers "Soda" (a ready item), "Coffee" (a raw item, processed in the coffee maker) and
// "Candy": each a look built of meshes, a box collider and its mover component.
void registerExtrasTemplates(Scene& scene);
// Puts the stations' components on the kitchen built under `kitchenRoot`, found there by name:
// "SideDispenser-1" (ready "Soda") and "SideDispenser-2" (raw "Coffee") get a
// SideRequestsController; "CandyJar" gets a CandyController, with a stock icon and text made under
// it, and "BuyMoreCandy" moves under it (so a level without candy hides the whole station).
// Tags, colliders and audio sources are added where the builder left them out. Call it inside the
// kitchen's build batch, before the batch closes.
void installKitchenExtras(SceneObject& kitchenRoot);
} // namespace ct
