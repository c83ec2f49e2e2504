#include "platform/store/StoreService.h"

namespace ct {

SettingsStore& StoreService::store() {
    if (!m_store) {
        if (!m_own) m_own = std::make_unique<SettingsStore>();
        m_store = m_own.get();
    }
    return *m_store;
}

void StoreService::commitIfDirty() {
    if (m_store && m_store->isDirty()) m_store->save();
}

SettingsStore& SettingsStore::of(Scene& scene) { return scene.service<StoreService>().store(); }

} // namespace ct
