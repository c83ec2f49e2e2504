/*
 * Queues delayed actions and runs those that are due, by due time and then by posting order.
 * Delays count in unscaled time.
 */
#include "platform/ads/AdDispatcher.h"

#include <algorithm>

namespace ct {

void AdDispatcher::post(double delaySeconds, std::function<void()> action, std::weak_ptr<const void> guard) {
    // Noted now, because an empty guard also reads as expired later; an action posted without a
    // live guard runs unconditionally.
    bool guarded = !guard.expired();
    m_items.push_back(Item{m_scene.frame(), m_scene.time().unscaledTime + std::max(0.0, delaySeconds), m_seq++, guarded,
                           std::move(guard), std::move(action)});
}

void AdDispatcher::run() {
    const uint64_t frame = m_scene.frame();
    const double now = m_scene.time().unscaledTime + 1e-9;
    std::vector<Item> due;
    // An action waits for a later frame than the one it was posted in, even with no delay.
    auto isDue = [&](const Item& i) { return i.frame < frame && i.due <= now; };
    for (Item& i : m_items)
        if (isDue(i)) due.push_back(std::move(i));
    // Due items leave the queue before any action runs, so an action can post new ones without
    // disturbing the loop.
    std::erase_if(m_items, [&](const Item& i) { return !i.action || isDue(i); });
    std::sort(due.begin(), due.end(),
              [](const Item& a, const Item& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
    for (Item& i : due) {
        if (i.guarded && i.guard.expired()) continue;
        i.action();
    }
}

} // namespace ct
