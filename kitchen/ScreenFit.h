#pragma once
// Lays the kitchen's overlays (HUD groups, pause button, panels, tutorial texts) out for the
// window's shape. In a landscape window each keeps the place and size it was built with. In a
// portrait one the kitchen camera widens to keep the whole counter in view, so everything drawn
// in the world gets smaller; there each overlay moves to its portrait place, anchored to the top,
// the middle or the bottom of the view, and grows by its portrait scale, and an entry may be shown
// in one shape only. A portrait place is in world units from the anchor point, x from the view's
// centre; the depth stays as built. Runs in the late step, so a window resized this frame is laid
// out before it is drawn.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

#include <vector>

namespace ct {

class Camera;

class ScreenFit final : public Component {
public:
    enum class Anchor { Top, Middle, Bottom };
    enum class Shown { Always, LandscapeOnly, PortraitOnly };
    struct Entry {
        Weak<SceneObject> object;
        Anchor anchor = Anchor::Middle;
        Vec2 portraitOffset;                // world units from the anchor point; x from the view's centre
        Vec3 portraitScale = Vec3::one();   // multiplies the built scale
        Shown shown = Shown::Always;
    };
    std::vector<Entry> entries;
    // The camera the overlays are laid out for (the kitchen's own); the main camera when unset.
    Weak<Camera> camera;

    // The window is narrower than it is tall.
    bool portrait() const { return m_portrait; }

protected:
    void onStarted() override;
    void onLateUpdate() override;

private:
    struct Built {
        Vec3 position; // local
        Vec3 scale;    // local
        float worldZ = 0;
    };
    std::vector<Built> m_built;
    bool m_portrait = false;
    bool m_applied = false;
    float m_halfHeight = 0; // of the view last laid out for
    float m_halfWidth = 0;
};

} // namespace ct
