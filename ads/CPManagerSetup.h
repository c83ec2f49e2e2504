#pragma once
namespace ct {

class CPManager;
class Scene;

// Puts the CPManager on its own canvas "CPManager" with its panel "PromoPanel" (hidden), whose
// first child "PromoIcon" shows the icon and reports a tap, and "PromoClose" hides it. The
// endpoints come from the deployment values; the first scene calls it. Returns the new manager,
// or nullptr when a live one is kept and this copy removed itself.
CPManager* addCPManager(Scene& scene);

} // namespace ct
