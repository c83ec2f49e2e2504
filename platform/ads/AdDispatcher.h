#pragma once
// The queue through which both simulated ad networks call back: an action runs on the main
// thread during a later frame than the one that posted it, once its delay (unscaled seconds) is
// over, in the order due time, then posting order. An action posted with a guard is dropped when
// the guard has expired by then (its ad or listener is gone). The owning network runs it from
// its trigger-phase hook, so callbacks come before the frame's starts and per-frame steps.
#include "platform/core/Scene.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ct {

class AdDispatcher {
public:
    explicit AdDispatcher(Scene& scene) : m_scene(scene) {}

    void post(double delaySeconds, std::function<void()> action, std::weak_ptr<const void> guard = {});
    // Runs every action that is due; actions posted meanwhile wait for a later frame.
    void run();
    size_t pending() const { return m_items.size(); }

private:
    struct Item {
        uint64_t frame;
        double due;
        uint64_t seq;
        bool guarded;
        std::weak_ptr<const void> guard;
        std::function<void()> action;
    };
    Scene& m_scene;
    std::vector<Item> m_items;
    uint64_t m_seq = 0;
};

// Kept by every ad and listener; actions posted for it are dropped once it is gone.
using AdGuard = std::shared_ptr<const int>;
inline AdGuard makeAdGuard() { return std::make_shared<const int>(0); }

} // namespace ct
