#pragma once
// Clips animate an object's transform and material values over time; a player plays them by name
// and a state machine picks clips from bool parameters. Time is scaled (stands still when paused).
// play() and a state's entry apply the clip's first pose at once; each per-frame step then
// advances scaled time, fires the events whose time it passes (those at 0 on the first step,
// in the clip's event order), and applies the pose. A clip that does not loop holds its last pose
// and stops. Colour curves act on the target's MeshRenderer material, else its TextMesh colour;
// curves whose path names no object are skipped.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ct {

enum class AnimProperty {
    LocalPositionX,
    LocalPositionY,
    LocalPositionZ,
    LocalScaleX,
    LocalScaleY,
    LocalScaleZ,
    LocalEulerX,
    LocalEulerY,
    LocalEulerZ,
    ColorR,
    ColorG,
    ColorB,
    ColorA, // of the MeshRenderer's material (or TextMesh colour)
    Active  // >= 0.5 active
};

struct Keyframe {
    float time;
    float value;
};

// One property of one object, found by a path of child names under the animated object ("" = itself).
struct AnimCurve {
    std::string path;
    AnimProperty property;
    std::vector<Keyframe> keys; // sorted by time; values between keys are linear
    float evaluate(float t) const;
};

struct AnimEvent {
    float time;
    std::function<void(SceneObject&)> fire; // called with the animated object
};

struct AnimationClip {
    std::string name;
    float length = 1;
    bool loop = false;
    std::vector<AnimCurve> curves;
    std::vector<AnimEvent> events;
};
using AnimationClipPtr = std::shared_ptr<const AnimationClip>;

// Plays one clip at a time, by name.
class Animation final : public Component {
public:
    void addClip(AnimationClipPtr clip);
    bool play(const std::string& name); // false (and a log line) for an unknown clip; restarts a playing one
    void stop();
    bool isPlaying() const;
    bool isPlaying(const std::string& name) const;
    const std::string& currentClip() const { return m_current; }
    std::string playAutomatically; // a clip name played when the component starts

protected:
    void onStarted() override;
    void onUpdate() override;

private:
    std::map<std::string, AnimationClipPtr, std::less<>> m_clips;
    std::string m_current;
    float m_time = 0;
    bool m_playing = false;
    bool m_fresh = false;  // no step since play(): events at time 0 still due
    uint64_t m_serial = 0; // counts play() and stop(), so an event's own play() wins
};

// A state machine over clips: each state plays a clip; transitions fire on bool parameters.
// The default state (the first added unless set) is entered when the component starts. Each
// per-frame step first takes the first transition, in the order added, whose source matches and
// whose parameter holds its value (an any-state transition never re-enters its own target), then
// plays the state's clip. Unknown parameters read false.
class Animator final : public Component {
public:
    struct Transition {
        std::string from; // "" = any state
        std::string to;
        std::string parameter;
        bool value = true;
    };
    void addState(const std::string& name, AnimationClipPtr clip);
    void addTransition(Transition t);
    void setDefaultState(const std::string& name);
    void setBool(const std::string& name, bool value);
    bool getBool(const std::string& name) const;
    const std::string& currentState() const { return m_state; }

protected:
    void onStarted() override;
    void onUpdate() override;

private:
    void enter(const std::string& state);
    std::map<std::string, AnimationClipPtr, std::less<>> m_states;
    std::vector<Transition> m_transitions;
    std::map<std::string, bool, std::less<>> m_bools;
    std::string m_state;
    std::string m_default;
    float m_time = 0;
    bool m_fresh = false;
    uint64_t m_serial = 0; // counts state entries
};

// Applies a clip at time t to `root` (used by both players).
void sampleClip(const AnimationClip& clip, SceneObject& root, float t);

} // namespace ct
