#pragma once
// The backend without a window: a fixed time step, no pictures, no sound device.
#include "platform/backend/Backend.h"

namespace ct {

class HeadlessBackend final : public Backend {
public:
    explicit HeadlessBackend(Scene& scene, float dt = 0.02f) : m_driver(scene, dt) {}

    void frame() override {
        auto begun = FrameStats::Clock::now();
        m_driver.frame();
        m_stats.add(begun, FrameStats::Clock::now(), true);
    }
    HeadlessDriver& input() override { return m_driver; }
    Result<> saveScreenshot(const std::string&) override {
        return Error{"a screenshot needs a window; this run is headless"};
    }
    AudioDevice* audioDevice() override { return nullptr; }
    const FrameStats& frameStats() const override { return m_stats; }

private:
    HeadlessDriver m_driver;
    FrameStats m_stats;
};

} // namespace ct
