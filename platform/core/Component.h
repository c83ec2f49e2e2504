#pragma once
// Components give scene objects their behaviour. The scene calls their hooks in this order:
//   onCreated   when the object is first active in the hierarchy (for objects built by a scene
//               builder or a template: after the whole tree is built and its fields are set)
//   onEnabled   each time the component becomes enabled on an active object
//   onStarted   once, in the start phase of the next frame that finds it enabled
//   onUpdate / onRoutines (scene-driven) / onLateUpdate / onGUI   every frame while enabled
//   onDisabled  when it stops being enabled (disable, deactivation, destroy)
//   onDestroyed once, at the end-of-frame flush, children before parents
// A component that does not override a per-frame hook leaves that phase's list after the first
// call, so idle components cost nothing. Routines and delayed calls belong to the component.
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ct {

class Scene;
class SceneObject;
class Transform;
class Collider;
class Collider2D;
class Log;
class Random;
struct Time;

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    SceneObject& object() const { return *m_object; }
    Transform& transform() const;
    Scene& scene() const;
    const std::string& name() const;

    bool enabled() const { return m_enabled; }
    void setEnabled(bool on);
    // Enabled, on an object active in the hierarchy, and not marked for destruction.
    bool isActiveAndEnabled() const;

    // Starts a routine owned by this component; its first step runs before this returns.
    // Does nothing (and the routine never runs) when the component's object is inactive.
    void startRoutine(Routine r);
    void stopRoutines();
    size_t runningRoutines() const;

    // Calls fn once after `seconds` of scaled time, unless the object is gone by then.
    void invoke(std::function<void()> fn, double seconds);
    template <class T>
    void invoke(void (T::*fn)(), double seconds) {
        T* self = static_cast<T*>(this);
        invoke([self, fn] { (self->*fn)(); }, seconds);
    }
    void cancelInvokes();
    bool isInvoking() const;

    // Shortcuts into the scene's services.
    Log& log() const;
    Random& random() const;
    const Time& time() const;

    uint32_t handleSlot() const { return m_slot; }
    uint64_t orderKey() const { return m_orderKey; }

    // Trigger contacts, sent by the physics service to the components of both objects.
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
    virtual void onTriggerEnter2D(Collider2D& /*other*/) {}
    // After a scene load, to every live component (kept ones included).
    virtual void onSceneLoaded(std::string_view /*sceneName*/) {}
    // The app went to the background (true) or came back (false); focus loss counts as going.
    virtual void onApplicationPause(bool /*paused*/) {}
    virtual void onApplicationQuit() {}

protected:
    virtual void onCreated() {}
    virtual void onEnabled() {}
    virtual void onStarted() {}
    virtual void onUpdate() { m_unusedPhases |= kPhaseUpdate; }
    virtual void onLateUpdate() { m_unusedPhases |= kPhaseLateUpdate; }
    virtual void onGUI() { m_unusedPhases |= kPhaseGUI; }
    virtual void onDisabled() {}
    virtual void onDestroyed() {}

private:
    friend class Scene;
    friend class SceneObject;
    static constexpr uint8_t kPhaseUpdate = 1, kPhaseLateUpdate = 2, kPhaseGUI = 4, kPhaseRoutines = 8;

    SceneObject* m_object = nullptr;
    uint32_t m_slot = 0;
    uint64_t m_orderKey = 0;
    bool m_enabled = true;
    bool m_created = false;
    bool m_live = false; // onEnabled delivered and onDisabled not yet
    bool m_started = false;
    bool m_pendingStart = false;
    bool m_inBatch = false;
    uint8_t m_unusedPhases = 0; // phases whose base hook ran: never listed again
    uint8_t m_wanted = 0;       // phases that should call this component
    uint8_t m_listed = 0;       // phases whose list holds an entry for it
    std::vector<Routine> m_routines;
};

} // namespace ct
