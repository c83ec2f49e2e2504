/*
 * Both players here run on one stepping routine: they look up a clip, hand advance() copies of
 * their time and fresh flag, and store these back afterwards. advance() fires the events in the
 * stretch of time the frame covers, then calls sampleClip(), which finds each curve's target by
 * path and writes its value. Starting a clip or entering a state samples time 0 directly and
 * leaves the events to an update. Event callbacks can call back into a player, so each start
 * raises a serial number, and an update that finds it changed drops its own results.
 */
#include "platform/anim/Animation.h"

#include "platform/core/Scene.h"
#include "platform/render/Render.h"

#include <algorithm>
#include <cmath>

namespace ct {

// Outside the keys the curve holds its first or last value. Between them, upper_bound finds the
// first key later than t; the two checks before it mean that key has a predecessor and exists.
// Keys (0, 10) and (2, 20) at t = 0.5 give 10 + 10 * 0.25 = 12.5.
float AnimCurve::evaluate(float t) const {
    if (keys.empty()) return 0;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    auto hi = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
    auto lo = hi - 1;
    float span = hi->time - lo->time;
    if (span <= 0) return hi->value;
    return lo->value + (hi->value - lo->value) * ((t - lo->time) / span);
}

namespace {

// Goes down one child name per slash: "Arm/Hand" looks for Arm under root, then for Hand under
// Arm. Among siblings with the same name the first wins, and a step that matches no child gives
// nullptr.
SceneObject* resolve(SceneObject& root, const std::string& path) {
    if (path.empty()) return &root;
    SceneObject* at = &root;
    size_t from = 0;
    while (from <= path.size()) {
        size_t slash = path.find('/', from);
        std::string_view part =
            std::string_view(path).substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        SceneObject* next = nullptr;
        for (Transform* ch : at->transform().children())
            if (ch->object().name() == part) {
                next = &ch->object();
                break;
            }
        if (!next) return nullptr;
        at = next;
        if (slash == std::string::npos) break;
        from = slash + 1;
    }
    return at;
}

bool isEuler(AnimProperty p) {
    return p == AnimProperty::LocalEulerX || p == AnimProperty::LocalEulerY || p == AnimProperty::LocalEulerZ;
}

void setColor(SceneObject& o, AnimProperty p, float v) {
    Color* c = nullptr;
    if (auto* r = o.getComponent<MeshRenderer>()) c = &r->material.color;
    else if (auto* t = o.getComponent<TextMesh>()) c = &t->color;
    if (!c) return;
    switch (p) {
    case AnimProperty::ColorR: c->r = v; break;
    case AnimProperty::ColorG: c->g = v; break;
    case AnimProperty::ColorB: c->b = v; break;
    default: c->a = v; break;
    }
}

// Plays a clip forward on `root`: fires the events the time passes and applies the pose.
// Returns false once a clip that does not loop has reached its end (the end pose is applied).
bool advance(const AnimationClip& clip, SceneObject& root, float& time, bool& fresh, float dt) {
    // An event may destroy root, so this is checked before each event and again before the pose is
    // written.
    Weak<SceneObject> alive(&root);
    float from = time;
    float to = time + std::max(0.0f, dt);
    float length = std::max(clip.length, 0.0f);
    bool finished = false;
    // Events in (from, to], or [0, to] on the first step of a play.
    auto fire = [&](float a, float b, bool includeA) {
        for (const AnimEvent& e : clip.events) {
            if (!alive || root.isDestroyed()) return;
            if ((includeA ? e.time >= a : e.time > a) && e.time <= b && e.fire) e.fire(root);
        }
    };
    // A looping clip of zero length is handled here too, because the pass loop below subtracts the
    // length and would never end with 0.
    if (!clip.loop || length <= 0) {
        if (to >= length) {
            to = length;
            finished = true;
        }
        fire(from, to, fresh);
    } else {
        // With length 1, to = 100.3 becomes 1.3: the current pass is finished and the next one
        // entered up to 0.3, so events fire for two passes and not for a hundred.
        if (to > length * 64) to = length + std::fmod(to, length); // a huge step: skip whole passes
        bool includeFrom = fresh;
        // With length 2, time 1.5 and a step of 1, the events in (1.5, 2] fire, to drops to 0.5,
        // and [0, 0.5] fires after the loop. Landing exactly on the end leaves to at 0, so events
        // at 0 fire now and not again next frame, whose range opens after 0.
        while (to >= length) {
            fire(from, length, includeFrom);
            to -= length;
            from = 0;
            includeFrom = true; // each new pass starts at 0, which counts
        }
        fire(from, to, includeFrom);
    }
    fresh = false;
    time = to;
    if (!alive || root.isDestroyed()) return false;
    sampleClip(clip, root, time);
    return !finished;
}

} // namespace

void sampleClip(const AnimationClip& clip, SceneObject& root, float t) {
    // Euler curves of one object are gathered and written together, so that reading the angles
    // back from the rotation between axes cannot fold them.
    struct EulerWrite {
        SceneObject* target;
        Vec3 value;
        bool set[3];
    };
    std::vector<EulerWrite> eulers;
    for (const AnimCurve& curve : clip.curves) {
        SceneObject* o = resolve(root, curve.path);
        if (!o) continue;
        float v = curve.evaluate(t);
        Transform& tr = o->transform();
        if (isEuler(curve.property)) {
            auto it = std::find_if(eulers.begin(), eulers.end(), [&](const EulerWrite& w) { return w.target == o; });
            if (it == eulers.end()) {
                // Starting from the current angles lets axes without a curve keep their value when
                // all three are written back.
                eulers.push_back({o, tr.localEulerAngles(), {false, false, false}});
                it = eulers.end() - 1;
            }
            // Relies on the three Euler properties standing next to each other in the enum, in the
            // order X, Y, Z, which gives 0, 1 or 2.
            int axis = static_cast<int>(curve.property) - static_cast<int>(AnimProperty::LocalEulerX);
            (axis == 0 ? it->value.x : axis == 1 ? it->value.y : it->value.z) = v;
            it->set[axis] = true;
            continue;
        }
        switch (curve.property) {
        case AnimProperty::LocalPositionX: tr.localPosition.x = v; break;
        case AnimProperty::LocalPositionY: tr.localPosition.y = v; break;
        case AnimProperty::LocalPositionZ: tr.localPosition.z = v; break;
        case AnimProperty::LocalScaleX: tr.localScale.x = v; break;
        case AnimProperty::LocalScaleY: tr.localScale.y = v; break;
        case AnimProperty::LocalScaleZ: tr.localScale.z = v; break;
        case AnimProperty::ColorR:
        case AnimProperty::ColorG:
        case AnimProperty::ColorB:
        case AnimProperty::ColorA: setColor(*o, curve.property, v); break;
        case AnimProperty::Active: o->setActive(v >= 0.5f); break;
        default: break;
        }
    }
    for (const EulerWrite& w : eulers) w.target->transform().setLocalEulerAngles(w.value);
}

// --- Animation ---

void Animation::addClip(AnimationClipPtr clip) {
    if (!clip) return;
    std::string name = clip->name;
    // A clip with the same name is replaced. If that name is playing, the next update finds the
    // new clip and goes on from the current time.
    m_clips[name] = std::move(clip);
}

// An unknown name returns before anything is changed, so a clip that is already playing carries
// on.
bool Animation::play(const std::string& name) {
    auto it = m_clips.find(name);
    if (it == m_clips.end()) {
        log().errorf("Animation on {}: no clip named \"{}\"", object().name(), name);
        return false;
    }
    m_current = name;
    m_time = 0;
    m_playing = true;
    m_fresh = true;
    ++m_serial;
    sampleClip(*it->second, object(), 0); // the first pose shows at once
    return true;
}

// The pose and the current clip's name stay as they are. Raising the serial keeps an update in
// progress from setting m_playing again when an event calls this.
void Animation::stop() {
    m_playing = false;
    ++m_serial;
}

bool Animation::isPlaying() const { return m_playing; }

bool Animation::isPlaying(const std::string& name) const { return m_playing && m_current == name; }

void Animation::onStarted() {
    if (!playAutomatically.empty()) play(playAutomatically);
}

void Animation::onUpdate() {
    if (!m_playing) return;
    auto it = m_clips.find(m_current);
    if (it == m_clips.end()) {
        m_playing = false;
        return;
    }
    AnimationClipPtr clip = it->second; // kept alive even if an event replaces the clip
    uint64_t serial = m_serial;
    float t = m_time;
    bool fresh = m_fresh;
    bool more = advance(*clip, object(), t, fresh, Component::time().deltaTime);
    if (serial != m_serial) return; // an event started another clip or stopped this one: that wins
    m_time = t;
    m_fresh = fresh;
    // Once this turns false, later updates return early and no longer write the pose, so other
    // code can move the object.
    m_playing = more;
}

// --- Animator ---

void Animator::addState(const std::string& name, AnimationClipPtr clip) {
    if (m_default.empty()) m_default = name;
    m_states[name] = std::move(clip);
}

void Animator::addTransition(Transition t) { m_transitions.push_back(std::move(t)); }

void Animator::setDefaultState(const std::string& name) { m_default = name; }

void Animator::setBool(const std::string& name, bool value) { m_bools[name] = value; }

bool Animator::getBool(const std::string& name) const {
    auto it = m_bools.find(name);
    return it != m_bools.end() && it->second;
}

void Animator::onStarted() {
    if (m_state.empty() && !m_default.empty()) enter(m_default);
}

// An unknown state leaves the current one running. A state may have no clip: it is entered all the
// same, and the object keeps the pose it had.
void Animator::enter(const std::string& state) {
    auto it = m_states.find(state);
    if (it == m_states.end()) {
        log().errorf("Animator on {}: no state named \"{}\"", object().name(), state);
        return;
    }
    m_state = state;
    m_time = 0;
    m_fresh = true;
    ++m_serial;
    if (it->second) sampleClip(*it->second, object(), 0);
}

void Animator::onUpdate() {
    // At most one transition is taken per frame, so going from A through B to C needs two updates
    // even when both conditions already hold.
    for (const Transition& t : m_transitions) {
        if (!t.from.empty() && t.from != m_state) continue;
        if (t.to == m_state) continue; // an any-state transition does not restart the state it leads to
        if (getBool(t.parameter) != t.value) continue;
        enter(t.to);
        break;
    }
    auto it = m_states.find(m_state);
    if (it == m_states.end() || !it->second) return;
    AnimationClipPtr clip = it->second;
    // Read after the transition above, so that only a state entry made during advance() counts as
    // a change.
    uint64_t serial = m_serial;
    float t = m_time;
    bool fresh = m_fresh;
    // The result is not needed: a finished clip stays in its state with its time at the length, so
    // later steps cover an empty range, fire nothing and apply the end pose again.
    advance(*clip, object(), t, fresh, Component::time().deltaTime);
    if (serial != m_serial) return; // an event changed the state
    m_time = t;
    m_fresh = fresh;
}

} // namespace ct
