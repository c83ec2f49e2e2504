#pragma once
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/ui/Ui.h"

namespace ct {

class Animator;
class CharacterMover;

// Walks the waiter (the object tagged "Player") from the movement input: the keys (WASD and the
// arrows) and whatever an on-screen stick or the scripted walker writes, read relative to the main
// camera's heading at the moment the input was first pushed (up walks away from the camera, right
// to its right); the heading holds until the input is let go, so a held direction walks straight
// on while the follow camera swings round behind him. Moves through the collision world's
// character mover, sliding along walls and tables, turns toward where it walks, and tells its
// Animator "walking"; footsteps sound while it walks. Scaled time: the waiter stands still while
// the level is paused.
class ThirdPersonCharacter final : public Component {
public:
    // The movement input that walks him along `worldDir` (on the floor) in this frame.
    Vec2 axesToward(Vec3 worldDir) const;
    // The heading (degrees about the vertical) the input is read against in this frame.
    float heading() const;
    // The input that walks `player` along `worldDir`: through his controller, or as world x and z
    // for a walker without one.
    static Vec2 steer(SceneObject& player, Vec3 worldDir);

    float speed = 4.0f;         // world units per second at full stick
    float turnSpeed = 720.0f;   // degrees per second
    float deadZone = 0.1f;      // stick length below which he stands
    float footstepEvery = 0.4f; // seconds between footsteps while walking
    Weak<Animator> animator;

    bool walking() const { return m_walking; }

protected:
    void onCreated() override;
    void onUpdate() override;

private:
    Weak<CharacterMover> m_mover;
    bool m_walking = false;
    float m_heading = 0; // the camera's heading when the input was pushed
    float m_sinceStep = 0;
};

// The on-screen joystick on the touch pad image: pressing and dragging inside it tilts the stick
// (the child knob follows, held inside the pad), writing the movement input until release.
class Joystick final : public Component, public ui::PointerHandler, public ui::DragHandler {
public:
    Weak<SceneObject> knob; // a child element of the pad
    Vec2 value() const { return m_value; }

    void onPointerDown(const ui::PointerEvent& e) override;
    void onPointerUp(const ui::PointerEvent& e) override;
    void onDrag(const ui::PointerEvent& e) override;
    void onEndDrag(const ui::PointerEvent& e) override;
    bool dragsAtOnce() const override { return true; }

protected:
    void onDisabled() override;

private:
    void set(Vec2 axes);
    void follow(Vec2 screen);
    Vec2 m_value;
};

} // namespace ct
