#pragma once
namespace ct {
class Scene;
// The kitchen family's own screens: main menu, career map (with the career's levels as scene
// data), upgrade shop and coin packs. Every button is a 3D object with a collider, seen by an
// orthographic camera; the names are the ones the screens' controllers and play scripts act on.
void buildMenuTavoScene(Scene& scene);
void buildLevelSelectionTavoScene(Scene& scene);
void buildShopTavoScene(Scene& scene);
void buildBuyCoinPackTavoScene(Scene& scene);
} // namespace ct
