#pragma once
namespace ct {

class AdController;
class Scene;

// Puts the AdController on its own object "AdController" with this build's scene values (unit
// identifiers, placements, store account, switches). The first scene calls it.
AdController& addAdController(Scene& scene);

} // namespace ct
