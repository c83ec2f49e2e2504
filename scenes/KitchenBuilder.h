#pragma once
// The kitchen counter: camera, counter, seats, stations, texts, pause menu, end panel and
// tutorial, plus the customer, product, side-item and money-text templates. The same build serves
// the stand-alone kitchen scene and a waiter level's kitchen half.
//
// Layout (orthographic camera looking along +z; nearer objects have smaller z): customers enter
// at x = -5 behind the counter (z = 0.2) and sit at four seats between x = -2.2 and 8; the
// stations lie in front at z = -0.5, the row of the grill, plate, coffee maker and candy jar at
// y = -1.9, the dispensers below at y = -3.9. Buttons and panels sit at z = -3 and nearer.
#include <string>
#include <vector>

namespace ct {
class Scene;
class SceneObject;

// Template names. Products by index, as the customers' availableProducts.
inline const std::vector<std::string> kProductTemplates{"Hamburger",     "Cheeseburger", "GardenBurger",
                                                        "Deluxe",        "DoubleBurger", "DoubleCheese",
                                                        "LettuceBurger", "TomatoBurger", "VeggieStack"};
inline const std::vector<std::string> kIngredientTemplates{"BottomBun", "Patty",  "Cheese",
                                                           "Lettuce",   "Tomato", "TopBun"};
inline const std::vector<std::string> kSideItemTemplates{"Soda", "Coffee"};
inline const std::vector<std::string> kCustomerTemplates{"Customer-A", "Customer-B", "Customer-C"};

// Builds the kitchen under a new object "Kitchen" (child of `parent` when given): camera, room,
// stations (scenes/KitchenStations.h, scenes/KitchenExtras.h), upgrades, HUD, end panel, tutorial
// and, last, the level controller. `insideWaiterLevel` marks the kitchen half of a waiter level.
// Runs inside a build batch: the components' created hooks run once the whole kitchen is built.
SceneObject& buildKitchen(Scene& scene, SceneObject* parent, bool insideWaiterLevel = false);
// Registers the kitchen's templates (customers, products, money text) and the stations' piece,
// side-item and candy templates. Once per scene: each name may be registered only once.
void registerKitchenTemplates(Scene& scene);
// The stand-alone kitchen scene "Game-tavo".
void buildGameTavoScene(Scene& scene);

} // namespace ct
