#include "shell/UserDataManager.h"

#include "platform/core/Singleton.h"
#include "platform/store/SettingsStore.h"

#include <string>

namespace ct {

void UserDataManager::onCreated() { m_live = claimSingleton(*this, instance); }

void UserDataManager::onStarted() {
    if (!m_live) return;
    SettingsStore& s = SettingsStore::of(scene());
    // Each block tests only its own marker, so either can be restored alone.
    if (!s.hasKey("LevelStatus")) {
        s.setInt("level1", 0);
        for (int n = 2; n <= kLevelCount; ++n) s.setInt("level" + std::to_string(n), 1);
        s.setInt("LevelStatus", 1);
        s.save();
    }
    if (!s.hasKey("settingsDone2938455")) {
        s.setInt("settingsDone2938455", 24179);
        s.setInt("t_mode", 1);
        s.setFloat("musicvolume", 1.0f);
        s.setFloat("soundvolume", 1.0f);
        for (int n = 1; n <= kLevelCount; ++n) s.setFloat("level" + std::to_string(n) + "time", kLevelTimes[n - 1]);
        s.save();
    }
}

void UserDataManager::onDestroyed() { releaseSingleton(*this, instance); }

} // namespace ct
