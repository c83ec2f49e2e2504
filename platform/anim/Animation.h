#pragma once
// Clips animate an object's transform and material values over time; a player plays them by name
// and a state machine picks clips from bool parameters. Time is scaled (stands still when paused).
#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ct {

enum class AnimProperty {
    LocalPositionX, LocalPositionY, LocalPositionZ,
    LocalScaleX, LocalScaleY, LocalScaleZ,
    LocalEulerX, LocalEulerY, LocalEulerZ,
    ColorR, ColorG, ColorB, ColorA, // of the MeshRenderer's material (or TextMesh colour)
    Active                          // >= 0.5 active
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
    bool play(const std::string& name); // false (and a log line) for an unknown clip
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
};

// A state machine over clips: each state plays a clip; transitions fire on bool parameters.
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
};

// Applies a clip at time t to `root` (used by both players).
void sampleClip(const AnimationClip& clip, SceneObject& root, float t);

} // namespace ct
