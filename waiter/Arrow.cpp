/*
 * Turns an object each frame towards the next corner of its nav agent's path to a target; Arrow
 * also slides towards an anchor.
 */
#include "waiter/Arrow.h"

#include "platform/nav/Navigation.h"

namespace ct {

void guidance::pointAlongPath(Transform& self, NavAgent* agent, SceneObject* target) {
    if (!agent || !target) return;
    agent->setDestination(target->transform().position());
    Vec3 corner = agent->steeringTarget();
    // Too close to the corner there is no usable direction, so the old rotation stays. The limit
    // is squared: 1e-8 means a distance of 0.0001.
    if ((corner - self.position()).sqrLength() > 1e-8f) self.lookAt(corner);
}

void Arrow::onStarted() { Agent = object().getComponent<NavAgent>(); }

void Arrow::onUpdate() {
    guidance::pointAlongPath(transform(), Agent.get(), Target.get());
    SceneObject* anchor = pos.get();
    if (!anchor) return;
    Vec3 at = transform().position(), to = anchor->transform().position();
    // The step is a distance per update, not scaled by elapsed time.
    if ((to - at).sqrLength() >= 1e-10f) transform().setPosition(Vec3::moveTowards(at, to, kStep));
}

void LookAtTargetController::onStarted() { Agent = object().getComponent<NavAgent>(); }

void LookAtTargetController::onUpdate() { guidance::pointAlongPath(transform(), Agent.get(), Target.get()); }

} // namespace ct
