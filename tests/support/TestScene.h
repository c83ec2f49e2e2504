#pragma once
// A scene on the headless platform for tests: its own in-memory settings store (or a file store in
// a temp folder), a manual clock, class-wide game state reset, and the powers of a play script.
#include "platform/backend/headless/HeadlessDriver.h"
#include "platform/core/Clock.h"
#include "platform/core/Scene.h"
#include "platform/scene/SceneList.h"
#include "platform/store/SettingsStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

namespace ct::test {

class TestScene {
public:
    // withGameScenes: the game's build list and templates are registered (the app's scene list).
    explicit TestScene(bool withGameScenes = false, uint64_t seed = 1);
    ~TestScene();

    Scene& scene() { return *m_scene; }
    HeadlessDriver& driver() { return m_driver; }
    SettingsStore& store() { return SettingsStore::of(*m_scene); }
    Log& log() { return m_scene->log(); }
    // Starts at 2026-06-01 12:00:00 UTC; game code reads it through scene().clock().
    ManualClock& clock() { return m_clock; }

    void step(int frames = 1) { m_driver.frames(frames); }
    void stepSeconds(double s) { m_driver.runSeconds(s); }
    // Loads through the build list and runs frames until it is the active scene.
    void load(std::string_view name);
    SceneObject* find(std::string_view name) { return m_scene->find(name); }

    void press(Vec2 p) { m_driver.press(p); }
    void move(Vec2 p) { m_driver.move(p); }
    void release() { m_driver.release(); }
    // Press, ten moves to `to` (the last exactly there), release, then `settleFrames` frames: the
    // default two let the game see the release (the touch ends in the first frame after it and is
    // gone in the second).
    void drag(Vec2 from, Vec2 to, int settleFrames = 2);
    void tapKey(Key k);
    // Live objects of that name, inactive ones included.
    int count(std::string_view name) const;

private:
    ManualClock m_clock{std::chrono::sys_days{std::chrono::year{2026} / 6 / 1} + std::chrono::hours{12}};
    std::unique_ptr<Scene> m_scene;
    HeadlessDriver m_driver;
};

inline void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

} // namespace ct::test
