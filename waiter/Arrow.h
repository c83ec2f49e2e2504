#pragma once
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace ct {

class NavAgent;

// The guidance arrow. Each frame it asks its agent (on its own object, planning only) for the
// walkable path to Target, turns to the path's next corner, and rides toward the anchor `pos`
// by at most 0.5 units per frame (not scaled by frame time), landing on it when closer.
class Arrow final : public Component {
public:
    Weak<NavAgent> Agent;     // taken from its own object before the first frame
    Weak<SceneObject> Target; // set by the dining room and its zones
    Weak<SceneObject> pos;    // the anchor above the waiter

    static constexpr float kStep = 0.5f;

protected:
    void onStarted() override;
    void onUpdate() override;
};

// Points along the walkable path to Target like the arrow, without riding anywhere.
class LookAtTargetController final : public Component {
public:
    Weak<NavAgent> Agent;
    Weak<SceneObject> Target;

protected:
    void onStarted() override;
    void onUpdate() override;
};

namespace guidance {
// Plans the agent's path to `target` and turns `self` toward the path's next corner. Nothing when
// either is missing; a corner at the object's own place keeps its rotation.
void pointAlongPath(Transform& self, NavAgent* agent, SceneObject* target);
} // namespace guidance

} // namespace ct
