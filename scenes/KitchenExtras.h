#pragma once
// The kitchen's side-item and candy stations: the two side-request dispensers, the candy jar with
// its stock icon, stock text and buy button, and the templates of the items they give. Each
// station is built whole by one function, like the burger stations (scenes/KitchenStations.h).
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

// "SideDispenser-<id>", tagged "sideRequest", under `kitchen` (an unscaled root): id 1 gives ready
// "Soda", id 2 raw "Coffee" and wears coffee beans' brown.
SceneObject& buildSideDispenser(Scene& scene, SceneObject& kitchen, int id);
// "CandyJar", tagged "candy", with its stock icon "CandyIcon" and text "CandyStockText" and the
// button "BuyMoreCandy" (tagged "buyMoreCandy", hidden until the stock runs out) under it, so a
// level without candy hides the whole station.
SceneObject& buildCandyJar(Scene& scene, SceneObject& kitchen);
} // namespace ct
