/*
 * Turns movement input into walking, and pointer input into movement input. Joystick writes its
 * tilt to the scene's virtual axes, and ThirdPersonCharacter reads the combined axes each frame,
 * rotates them by a held camera heading, and moves and turns its object. axesToward runs that
 * rotation backward, so scripted walking can ask for a world direction.
 */
#include "waiter/ThirdPersonCharacter.h"

#include "platform/anim/Animation.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "shell/Manager_sound.h"

#include <algorithm>
#include <cmath>

namespace ct {

namespace {
float viewYaw(Scene& scene) {
    Camera* c = Camera::main(scene);
    // Without a main camera the input is read along the world axes.
    return c ? c->transform().eulerAngles().y : 0.0f;
}
} // namespace

float ThirdPersonCharacter::heading() const { return m_walking ? m_heading : viewYaw(scene()); }

// The inverse of the rotation in onUpdate: at heading 90, world +x becomes (0, 1), a full push up.
// Normalizing drops the length of worldDir.
Vec2 ThirdPersonCharacter::axesToward(Vec3 worldDir) const {
    Vec3 a = Quat::euler(0, -heading(), 0) * Vec3{worldDir.x, 0, worldDir.z};
    return Vec2{a.x, a.z}.normalized();
}

Vec2 ThirdPersonCharacter::steer(SceneObject& player, Vec3 worldDir) {
    if (auto* c = player.getComponent<ThirdPersonCharacter>()) return c->axesToward(worldDir);
    return Vec2{worldDir.x, worldDir.z}.normalized();
}

void ThirdPersonCharacter::onCreated() { m_mover = object().getComponent<CharacterMover>(); }

void ThirdPersonCharacter::onUpdate() {
    float dt = static_cast<float>(time().deltaTime);
    Vec2 a = Input::of(scene()).axes();
    // Capped so that two keys at once, length 1.41, walk no faster than one.
    float len = std::min(1.0f, a.length());
    // A paused frame counts as standing, so the heading is taken afresh when walking resumes.
    bool walking = len > deadZone && dt > 0;
    if (walking) {
        // m_walking still holds last frame's state here, so this runs only on the first walking
        // frame.
        if (!m_walking) m_heading = viewYaw(scene());
        Vec2 unit = a / a.length();
        Vec3 dir = Quat::euler(0, m_heading, 0) * Vec3{unit.x, 0, unit.y};
        // A little downward motion keeps him on the floor after a ledge.
        Vec3 motion = dir * (speed * len * dt) + Vec3{0, -0.05f, 0};
        if (CharacterMover* m = m_mover.get()) m->move(motion);
        else transform().setPosition(transform().position() + dir * (speed * len * dt));
        float yaw = std::atan2(dir.x, dir.z) * kRadToDeg;
        float cur = transform().eulerAngles().y;
        // The shortest signed turn: yaw -170 from 190 - 20 = 170 gives 200 - 180 = 20. Adding 540
        // keeps the fmod input from going negative.
        float d = std::fmod(yaw - cur + 540.0f, 360.0f) - 180.0f;
        float step = turnSpeed * dt;
        transform().setRotation(Quat::euler(0, cur + std::clamp(d, -step, step), 0));
        m_sinceStep += dt;
        if (m_sinceStep >= footstepEvery) {
            m_sinceStep = 0;
            if (Manager_sound* s = Manager_sound::instance.get()) s->WalkingFootStepClip();
        }
    } else {
        m_sinceStep = footstepEvery; // the first step sounds at once
    }
    // The Animator is told only when the state changes.
    if (walking != m_walking) {
        m_walking = walking;
        if (Animator* anim = animator.get()) anim->setBool("walking", walking);
    }
}

void Joystick::set(Vec2 axes) {
    m_value = axes;
    Input::of(scene()).virtualAxes = axes;
    if (SceneObject* k = knob.get())
        if (auto* e = k->getComponent<ui::Element>()) {
            auto* pad = object().getComponent<ui::Element>();
            Vec2 half = pad ? pad->size() * 0.5f : Vec2{};
            // Full tilt moves the knob 60 units on a pad 200 wide.
            e->anchoredPosition = {axes.x * half.x * 0.6f, axes.y * half.y * 0.6f};
        }
}

void Joystick::follow(Vec2 screen) {
    auto* pad = object().getComponent<ui::Element>();
    if (!pad) return;
    Rect r = pad->screenRect();
    Vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
    // The shorter side sets the radius, and the minimum of 1 prevents division by zero on an empty
    // pad.
    float radius = std::max(1.0f, std::min(r.width, r.height) / 2);
    Vec2 v = (screen - centre) / radius;
    // Beyond the rim only the direction counts.
    if (v.length() > 1) v = v.normalized();
    set(v);
}

void Joystick::onPointerDown(const ui::PointerEvent& e) { follow(e.position); }
void Joystick::onDrag(const ui::PointerEvent& e) { follow(e.position); }
void Joystick::onPointerUp(const ui::PointerEvent&) { set({}); }
void Joystick::onEndDrag(const ui::PointerEvent&) { set({}); }
void Joystick::onDisabled() {
    // A pad disabled while held would otherwise leave its last tilt in the input. A resting stick
    // writes nothing.
    if (m_value.length() > 0) set({});
}

} // namespace ct
