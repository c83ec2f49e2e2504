#pragma once
// Timed routines: C++20 coroutines owned by the component that started them.
// - `startRoutine(r)` runs the first step at once, inside the call, up to the first co_await.
// - Each frame, after the per-frame steps, the scene resumes every waiting routine whose wait is
//   over, component by component in creation order, routines in start order.
// - Waits: nextFrame(), waitSeconds(s) (scaled time; stands still at time scale 0),
//   waitRealSeconds(s), waitUntil(pred), waitFor(op) (an AsyncOperation), or co_await another
//   Routine, which runs it to its end first.
// - A wait of s seconds resumes in the first later frame whose accumulated time reaches s.
// - Deactivating or destroying the owner's object, or stopRoutines(), kills the routine: it is
//   never resumed again and its frame is freed at the end of the frame.
// A Routine is move-only; resuming allocates nothing, the frame is allocated once at the call.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace ct {

class Component;

// Something slow the frame loop polls: a background scene load, a web request.
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    bool isDone() const { return m_done; }
    float progress() const { return m_done ? 1.0f : m_progress; }
    void markDone() { m_done = true; }
    void setProgress(float p) { m_progress = p; }

private:
    bool m_done = false;
    float m_progress = 0;
};

enum class WaitKind : uint8_t { None, NextFrame, ScaledSeconds, RealSeconds, Until, Async, Child };

class Routine {
public:
    struct promise_type {
        Component* owner = nullptr;
        const uint64_t* frameCounter = nullptr; // the owning scene's frame number
        WaitKind wait = WaitKind::None;
        uint64_t waitFrame = 0; // frame in which the wait began
        double waited = 0;      // seconds accumulated since then
        double target = 0;
        std::function<bool()> until;
        std::shared_ptr<const AsyncOperation> async;
        std::coroutine_handle<promise_type> child; // an awaited routine, owned here
        bool killed = false;

        Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        ~promise_type();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : m_handle(h) {}
    Routine(Routine&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            destroy();
            m_handle = std::exchange(o.m_handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { destroy(); }

    bool valid() const { return static_cast<bool>(m_handle); }
    bool done() const { return !m_handle || m_handle.done(); }
    Handle handle() const { return m_handle; }
    Handle release() { return std::exchange(m_handle, {}); }

    // co_await on a Routine runs it (first step at once) and resumes the caller once it ends.
    struct ChildAwaiter {
        Handle child;
        bool await_ready();
        bool await_suspend(Handle parent);
        void await_resume() {}
    };
    ChildAwaiter operator co_await() && { return ChildAwaiter{release()}; }

private:
    void destroy() {
        if (m_handle) m_handle.destroy();
        m_handle = {};
    }
    Handle m_handle;
};

namespace detail {
// Shared by the awaitables: records the wait in the promise of the suspending routine.
inline void beginWait(Routine::promise_type& p, WaitKind kind) {
    p.wait = kind;
    p.waited = 0;
    p.target = 0;
    p.waitFrame = p.frameCounter ? *p.frameCounter : 0;
}
} // namespace detail

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::beginWait(h.promise(), WaitKind::NextFrame); }
    void await_resume() const noexcept {}
};

struct WaitTime {
    double seconds;
    bool real;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::beginWait(h.promise(), real ? WaitKind::RealSeconds : WaitKind::ScaledSeconds);
        h.promise().target = seconds;
    }
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> pred;
    bool await_ready() const { return pred(); }
    void await_suspend(Routine::Handle h) {
        detail::beginWait(h.promise(), WaitKind::Until);
        h.promise().until = std::move(pred);
    }
    void await_resume() const noexcept {}
};

struct WaitAsync {
    std::shared_ptr<const AsyncOperation> op;
    bool await_ready() const { return !op || op->isDone(); }
    void await_suspend(Routine::Handle h) {
        detail::beginWait(h.promise(), WaitKind::Async);
        h.promise().async = std::move(op);
    }
    void await_resume() const noexcept {}
};

inline NextFrame nextFrame() { return {}; }
inline WaitTime waitSeconds(double s) { return {s, false}; }
inline WaitTime waitRealSeconds(double s) { return {s, true}; }
inline WaitUntil waitUntil(std::function<bool()> pred) { return {std::move(pred)}; }
inline WaitAsync waitFor(std::shared_ptr<const AsyncOperation> op) { return {std::move(op)}; }

} // namespace ct
