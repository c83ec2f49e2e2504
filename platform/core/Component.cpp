/*
 * Carries out a component's requests through its scene: enabling, routines and delayed calls.
 * Routines live in the component while the scene lists it as an owner; delayed calls live in the
 * scene's two queues, tied to the component by a weak reference. Anything that reaches the scene
 * needs m_object set first.
 */
#include "platform/core/Component.h"

#include "platform/core/Scene.h"

namespace ct {

Component::~Component() {
    // Slot 0 is a real slot, so a component never given an object must not release its default.
    if (m_object) detail::HandleTable::release(m_slot);
}

Scene& Component::scene() const { return m_object->scene(); }

void Component::setEnabled(bool on) {
    if (m_enabled == on) return;
    m_enabled = on;
    scene().componentStateChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    return m_enabled && !m_object->isDestroyed() && m_object->activeInHierarchy();
}

void Component::startRoutine(Routine r) {
    if (!r.valid()) return;
    if (m_object->isDestroyed() || !m_object->activeInHierarchy()) {
        log().errorf("Routine not started: object \"{}\" is inactive", m_object->name());
        return;
    }
    Routine::Handle h = r.handle();
    h.promise().owner = this;
    h.promise().frameCounter = &scene().time().frameCount;
    m_routines.push_back(std::move(r));
    scene().listAdd(scene().m_routineOwners, *this);
    // Stored before its first step, which may itself start or stop routines; the vector can move,
    // so a finished one is found again by handle.
    h.resume();
    if (h.done() && !h.promise().killed) {
        for (auto it = m_routines.begin(); it != m_routines.end(); ++it)
            if (it->handle() == h) {
                m_routines.erase(it);
                break;
            }
    }
}

void Component::stopRoutines() { scene().killRoutines(*this); }

size_t Component::runningRoutines() const {
    size_t n = 0;
    for (const auto& r : m_routines)
        if (!r.done() && !r.handle().promise().killed) ++n;
    return n;
}

void Component::invoke(std::function<void()> fn, double seconds) {
    Scene& s = scene();
    Scene::DelayedCall call{Weak<Component>(this), std::move(fn), s.frame(), 0, seconds};
    // Appending to m_delayed during a walk over it could reallocate it, so calls made then go to
    // m_delayedAdded.
    if (s.m_walkingDelayed) s.m_delayedAdded.push_back(std::move(call));
    else s.m_delayed.push_back(std::move(call));
}

void Component::cancelInvokes() {
    Scene& s = scene();
    auto mine = [this](const Scene::DelayedCall& c) { return c.owner.get() == this; };
    // Entries here only lose their owner, so a walk in progress keeps its positions.
    for (auto& c : s.m_delayed)
        if (mine(c)) c.owner.reset();
    std::erase_if(s.m_delayedAdded, mine);
}

bool Component::isInvoking() const {
    const Scene& s = scene();
    for (const auto& c : s.m_delayed)
        if (c.owner.get() == this) return true;
    for (const auto& c : s.m_delayedAdded)
        if (c.owner.get() == this) return true;
    return false;
}

Log& Component::log() const { return scene().log(); }
Random& Component::random() const { return scene().random(); }
const Time& Component::time() const { return scene().time(); }

} // namespace ct
