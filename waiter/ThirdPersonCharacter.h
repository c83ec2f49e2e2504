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
// camera's heading (up walks away from the camera, right walks to its right). Moves through the
// collision world's character mover, sliding along walls and tables, turns toward where it walks,
// and tells its Animator "walking"; footsteps sound while it walks. Scaled time: the waiter stands
// still while the level is paused.
class ThirdPersonCharacter final : public Component {
public:
    // The world direction (on the floor) that movement input `axes` asks for; world x and z as
    // they are when the scene has no main camera.
    static Vec3 worldDirection(Scene& scene, Vec2 axes);
    // The movement input that walks along `worldDir`: what a player tilts to go there.
    static Vec2 axesToward(Scene& scene, Vec3 worldDir);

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
