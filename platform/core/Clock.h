#pragma once
// The wall clock as game code sees it: local date and time for schedules (rating prompts, ad
// time-outs). Game code never reads the system clock itself, so tests can inject a manual one.
#include <chrono>

namespace ct {

class Clock {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    virtual ~Clock() = default;
    virtual TimePoint now() const { return std::chrono::system_clock::now(); }
};

class ManualClock final : public Clock {
public:
    explicit ManualClock(TimePoint start) : m_now(start) {}
    TimePoint now() const override { return m_now; }
    void set(TimePoint t) { m_now = t; }
    void advance(std::chrono::system_clock::duration d) { m_now += d; }

private:
    TimePoint m_now;
};

} // namespace ct
