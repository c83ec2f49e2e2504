#include "shell/UserDataManager.h"

#include "platform/core/Singleton.h"
#include "platform/store/SettingsStore.h"

#include <string>

namespace ct {

void UserDataManager::onCreated() { m_live = claimSingleton(*this, instance); }

void UserDataManager::onStarted() {
    if (!m_live) return;
    SettingsStore& s = SettingsStore::of(scene());
    // Each block tests only its own marker, so either can be restored alone. A block fills only
    // the keys that are missing: a marker lost alone (a row the store could not read) must not
    // reset the player's levels or volumes. The end-of-frame commit saves them.
    const auto fillInt = [&](const std::string& key, int value) {
        if (!s.hasKey(key)) s.setInt(key, value);
    };
    const auto fillFloat = [&](const std::string& key, float value) {
        if (!s.hasKey(key)) s.setFloat(key, value);
    };
    if (!s.hasKey("LevelStatus")) {
        fillInt("level1", 0);
        for (int n = 2; n <= kLevelCount; ++n) fillInt("level" + std::to_string(n), 1);
        s.setInt("LevelStatus", 1);
    }
    if (!s.hasKey("settingsDone2938455")) {
        s.setInt("settingsDone2938455", 24179);
        fillInt("t_mode", 1);
        fillFloat("musicvolume", 1.0f);
        fillFloat("soundvolume", 1.0f);
        for (int n = 1; n <= kLevelCount; ++n) fillFloat("level" + std::to_string(n) + "time", kLevelTimes[n - 1]);
    }
}

void UserDataManager::onDestroyed() { releaseSingleton(*this, instance); }

} // namespace ct
