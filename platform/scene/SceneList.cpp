/*
 * Keeps a list of named scene builders and swaps the active scene through them. Both load()
 * overloads only check and record an index; servePending() later hands it to replaceActive(),
 * which loadNow() calls directly. Entries are appended or updated in place, never removed, so a
 * recorded index stays valid.
 */
#include "platform/scene/SceneList.h"

#include "platform/core/Scene.h"

namespace ct {

void SceneList::add(std::string name, Builder builder) {
    // A known name keeps its index and only its builder changes: adding A, B, then A again leaves
    // A at 0.
    for (auto& e : m_entries)
        if (e.name == name) {
            e.builder = std::move(builder);
            return;
        }
    m_entries.push_back({std::move(name), std::move(builder)});
}

int SceneList::indexOf(std::string_view name) const {
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].name == name) return static_cast<int>(i);
    return -1;
}

bool SceneList::isBuilt(std::string_view name) const {
    int index = indexOf(name);
    return index >= 0 && m_entries[static_cast<size_t>(index)].builder != nullptr;
}

bool SceneList::refuseUnbuilt(int index) const {
    const Entry& e = m_entries[static_cast<size_t>(index)];
    if (e.builder) return false;
    m_scene.log().errorf("Scene \"{}\" is not built yet", e.name);
    return true;
}

bool SceneList::load(std::string_view name) {
    int index = indexOf(name);
    if (index < 0) {
        m_scene.log().errorf("Scene \"{}\" is not in the build list", name);
        return false;
    }
    if (refuseUnbuilt(index)) return false;
    // Overwrites a request still pending, so only the last scene asked for gets built.
    m_pending = index;
    return true;
}

bool SceneList::load(int index) {
    if (index < 0 || index >= count()) {
        m_scene.log().errorf("Scene index {} is not in the build list ({} scenes)", index, count());
        return false;
    }
    if (refuseUnbuilt(index)) return false;
    m_pending = index;
    return true;
}

std::shared_ptr<AsyncOperation> SceneList::loadInBackground(std::string_view name) {
    auto op = std::make_shared<AsyncOperation>();
    if (!load(name)) {
        op->markDone();
        return op;
    }
    op->setProgress(0.5f);
    // Completed by the next replacement, whichever scene it brings, since operations are not tied
    // to an index.
    m_waiting.push_back(op);
    return op;
}

bool SceneList::reload() {
    if (m_activeIndex < 0) return false;
    return load(m_activeIndex);
}

bool SceneList::loadNow(std::string_view name) {
    int index = indexOf(name);
    if (index < 0) {
        m_scene.log().errorf("Scene \"{}\" is not in the build list", name);
        return false;
    }
    if (refuseUnbuilt(index)) return false;
    replaceActive(index);
    return true;
}

void SceneList::servePending() {
    if (!m_pending) return;
    int index = *m_pending;
    // Cleared first, so a load requested by the builder stays pending for the next call.
    m_pending.reset();
    replaceActive(index);
}

void SceneList::replaceActive(int index) {
    // Taken out before the builder runs, so an operation added during this load waits for the
    // following one.
    auto waiting = std::move(m_waiting);
    m_waiting.clear();
    m_scene.unloadAllButKept();
    m_activeIndex = index;
    m_activeName = m_entries[static_cast<size_t>(index)].name;
    m_scene.beginBatch();
    m_entries[static_cast<size_t>(index)].builder(m_scene);
    m_scene.endBatch();
    m_scene.afterSceneLoaded(m_activeName);
    for (auto& op : waiting) op->markDone();
}

} // namespace ct
