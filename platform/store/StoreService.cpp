/*
 * Decides when the scene's settings store is written and who hears of a failure. The frame, pause
 * and quit hooks first report what opening the store found, then go through commit(), which does
 * nothing while the store is clean. The retry state lives in m_failing, m_nextTry and
 * m_retryDelay; a forced commit ignores the wait, but its failure still lengthens it.
 */
#include "platform/store/StoreService.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>

namespace ct {

void StoreService::attach(SettingsStore* store, Notice notice) {
    m_store = store;
    m_notice = std::move(notice);
    m_openReported = !store;
    // A store that already cannot save counts as failing from the start, so the first failed
    // commit adds no second notice, and the first end-of-frame try waits 2 s.
    m_failing = store && !store->canSave();
    m_nextTry = m_scene.time().unscaledTime + kFirstRetrySeconds;
    m_retryDelay = kFirstRetrySeconds;
}

SettingsStore& StoreService::store() {
    if (!m_store) {
        // Made once and kept, so detaching a file store later brings back the same memory-only
        // store.
        if (!m_own) m_own = std::make_unique<SettingsStore>();
        m_store = m_own.get();
    }
    return *m_store;
}

void StoreService::onEndOfFrame() {
    reportOpen();
    commit(false);
}

void StoreService::onApplicationPause(bool paused) {
    reportOpen();
    if (paused) commit(true);
}

void StoreService::onApplicationQuit() {
    reportOpen();
    commit(true);
    if (m_store && m_store->isDirty())
        m_scene.log().errorf("Settings store: could not save at quit: {}; not saved: {}", m_store->lastError(),
                             fmt::join(m_store->dirtyKeys(), ", "));
}

void StoreService::reportOpen() {
    if (m_openReported) return;
    m_openReported = true;
    for (const auto& line : m_store->openLog()) {
        if (line.problem) m_scene.log().error(line.text);
        else m_scene.log().info(line.text);
    }
    if (m_store->startupNotice() && m_notice) m_notice(*m_store->startupNotice());
}

void StoreService::commit(bool now) {
    if (!m_store || !m_store->isDirty()) return;
    const double time = m_scene.time().unscaledTime;
    if (m_failing && !now && time < m_nextTry) return;
    if (auto saved = m_store->save(); saved) {
        if (m_failing) m_scene.log().info("Settings store: progress is saved again");
        m_failing = false;
        m_retryDelay = kFirstRetrySeconds;
        return;
    } else if (!m_failing) {
        m_failing = true;
        m_scene.log().errorf("Settings store: progress cannot be saved right now: {}; it is kept in memory and "
                             "saving is tried again",
                             saved.error().message);
        if (m_notice)
            m_notice("Progress cannot be saved right now. The game keeps it and tries again; quitting now may "
                     "lose it.");
    }
    // Failures at 10 s, 12 s and 16 s set the next tries to 12 s, 16 s and 24 s; later waits are
    // 16, 32 and then 60 s.
    m_nextTry = time + m_retryDelay;
    m_retryDelay = std::min(m_retryDelay * 2, kLongestRetrySeconds);
}

SettingsStore& SettingsStore::of(Scene& scene) { return scene.service<StoreService>().store(); }

} // namespace ct
