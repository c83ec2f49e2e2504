/*
 * Steps a scene by a fixed time and feeds one pointer to Input as both mouse and touch.
 */
#include "platform/backend/headless/HeadlessDriver.h"
#include "platform/input/Input.h"

namespace ct {

void HeadlessDriver::frame() {
    m_scene.step(m_dt);
    Input::of(m_scene).beginFrame(); // edges of this frame end here; new input is for the next one
}

void HeadlessDriver::runSeconds(double seconds) {
    double start = m_scene.time().unscaledTime;
    // The 1e-6 absorbs rounding: with steps of 0.02, 0.1 seconds end after five frames even if the
    // sum lands just below 0.1. A quit request ends the run early.
    do frame();
    while (m_scene.time().unscaledTime - start + 1e-6 < seconds && !m_scene.quitRequested());
}

void HeadlessDriver::press(Vec2 screen) {
    Input& in = Input::of(m_scene);
    m_pointer = screen;
    in.mousePosition = screen;
    in.mouseButtonDown(0);
    in.touchDown(0, screen);
    m_down = true;
}

void HeadlessDriver::move(Vec2 screen) {
    Input& in = Input::of(m_scene);
    m_pointer = screen;
    in.mousePosition = screen;
    if (m_down) in.touchMove(0, screen);
}

void HeadlessDriver::release() {
    Input& in = Input::of(m_scene);
    in.mouseButtonUp(0);
    in.touchUp(0, m_pointer);
    m_down = false;
}

} // namespace ct
