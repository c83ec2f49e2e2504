#pragma once
// Drives a scene without a window: a fixed time step and input given as calls between frames, as
// a play script or a test gives it. The pointer is mouse button 0 and touch 0 at once, as on a
// phone; positions are screen pixels with the origin at the lower-left corner.
#include "platform/core/Scene.h"
#include "platform/input/Input.h"

namespace ct {

class HeadlessDriver {
public:
    explicit HeadlessDriver(Scene& scene, float dt = 0.02f) : m_scene(scene), m_dt(dt) {}

    void frame();
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Frames until `seconds` of unscaled time have passed (at least one frame).
    void runSeconds(double seconds);

    void press(Vec2 screen);
    void move(Vec2 screen);
    void release();
    bool pointerDown() const { return m_down; }
    Vec2 pointer() const { return m_pointer; }
    void keyDown(Key k) { Input::of(m_scene).pressKey(k); }
    void keyUp(Key k) { Input::of(m_scene).releaseKey(k); }

    float dt() const { return m_dt; }
    void setDt(float dt) { m_dt = dt; }
    Scene& scene() { return m_scene; }

private:
    Scene& m_scene;
    float m_dt;
    bool m_down = false;
    Vec2 m_pointer;
};

} // namespace ct
