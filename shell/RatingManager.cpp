#include "shell/RatingManager.h"

#include "platform/core/Scene.h"
#include "platform/scene/SceneList.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/StoreService.h"
#include "shell/LocalDateTime.h"
#include "shell/Manager_popup.h"

namespace ct {

void RatingManager::onStarted() {
    SettingsStore& store = SettingsStore::of(scene());
    if (store.getInt("NeverRate", 0) != 0) return;

    const Clock::TimePoint now = scene().clock().now();
    if (store.getInt("GettingFirstInstance", 0) == 0) {
        store.setString("oldDateTime", formatLocalDateTime(now));
        store.setInt("GettingFirstInstance", 1);
        scene().service<StoreService>().saveNow();
    }

    std::string stored = store.getString("oldDateTime");
    std::optional<Clock::TimePoint> since = parseLocalDateTime(stored);
    if (!since) {
        // A value no reader understands would end the schedule for good: start the clock again.
        log().infof("Rating clock restarted: unreadable oldDateTime \"{}\"", stored);
        store.setString("oldDateTime", formatLocalDateTime(now));
        scene().service<StoreService>().saveNow();
        since = now;
    }
    const auto elapsed = now - *since;

    const int index = SceneList::of(scene()).activeIndex();
    if (index < 0) return;
    bool due = false;
    if (index == LevelCompleteSceneIndex || index == LevelFailedSceneIndex) due = true;
    else if (index == MenuSceneIndex) due = elapsed >= kMenuInterval; // the whole span, so 65 and 60 minutes both count
    if (!due) return;

    SceneObject* canvas = scene().find("PopupCanvas");
    Manager_popup* popup = canvas ? canvas->getComponent<Manager_popup>() : nullptr;
    if (!popup) return;
    popup->showRatingPopup();
    // Saved with the store's next commit (the platform's at the end of this frame).
    store.setString("oldDateTime", formatLocalDateTime(now));
}

} // namespace ct
