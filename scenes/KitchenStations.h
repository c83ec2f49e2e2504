#pragma once
// The kitchen's burger stations: the six ingredient dispensers, the serving plate, the grill, the
// trash bin and the coffee maker, each built whole by one function (look, collider, tag, audio
// source, controller) at its place in the kitchen, and the ingredient piece templates they give.
#include "platform/core/Math.h"

#include <array>

namespace ct {
class Scene;
class SceneObject;

// The dispenser id whose pieces are raw and cook on the grill ("Patty"); the others are ready.
inline constexpr int kRawIngredientId = 2;
// The floating money text template the plate and burned pieces spawn at the bin.
inline constexpr const char* kMoneyTextTemplate = "FloatingMoneyText";

// An ingredient as pieces, dispensers and product pictures show it: its piece's colours when raw,
// cooked and burned (a ready piece is cooked from the start), and a layer's size in a product
// picture (world units).
struct IngredientLook {
    const char* name;
    Color raw, cooked, burned;
    float width, height;
    const char* words; // what the dispenser's label says
};
// In dispenser-id order: dispenser N gives entry N - 1, named after it.
inline constexpr std::array<IngredientLook, 6> kIngredientLooks{{
    {"BottomBun", Color::rgb(0xd69a45), Color::rgb(0xd69a45), Color::rgb(0x2a211c), 1.00f, 0.16f, "Bottom bun"},
    {"Patty", Color::rgb(0xe58c8c), Color::rgb(0x7b4a2c), Color::rgb(0x1e1a18), 0.94f, 0.15f, "Patty (grill)"},
    {"Cheese", Color::rgb(0xf4cf2f), Color::rgb(0xf4cf2f), Color::rgb(0x2a211c), 1.06f, 0.06f, "Cheese"},
    {"Lettuce", Color::rgb(0x5bb83a), Color::rgb(0x5bb83a), Color::rgb(0x2a211c), 1.10f, 0.07f, "Lettuce"},
    {"Tomato", Color::rgb(0xd9352b), Color::rgb(0xd9352b), Color::rgb(0x2a211c), 0.90f, 0.08f, "Tomato"},
    {"TopBun", Color::rgb(0xeab25a), Color::rgb(0xeab25a), Color::rgb(0x2a211c), 1.00f, 0.26f, "Top bun"},
}};

// Registers the ingredient piece templates, named after their ingredient, in dispenser-id order.
// Each is a disc look (a child object with the renderer), a box collider and a ProductMover with
// its raw, cooked and burned materials.
void registerStationTemplates(Scene& scene);

// Each builds its station under `kitchen` (an unscaled root) and returns it; the controllers'
// created hooks run when the caller's build batch closes. The plate and the bin find each other by
// tag in those hooks, so both must be built in the same batch.
// "Dispenser-<id>", id 1..6, tagged "ingredient": gives the piece template of `id`.
SceneObject& buildDispenser(Scene& scene, SceneObject& kitchen, int id);
// "ServerPlate", tagged "serverPlate": the stack the pieces land on, dragged to a customer.
SceneObject& buildServerPlate(Scene& scene, SceneObject& kitchen);
// "Grill", tagged "grill", with its status light "GrillLight".
SceneObject& buildGrill(Scene& scene, SceneObject& kitchen);
// "TrashBin", tagged "trashbin": a drop target found by distance, so it has no collider.
SceneObject& buildTrashBin(Scene& scene, SceneObject& kitchen);
// "CoffeeMaker", tagged "coffeeMaker", with "CoffeeLight" and the scrolling "CoffeePour".
SceneObject& buildCoffeeMaker(Scene& scene, SceneObject& kitchen);

} // namespace ct
