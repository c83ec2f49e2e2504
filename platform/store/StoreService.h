#pragma once
// The scene's settings store as a service. It commits the dirty keys at the end of any frame that
// wrote some, when the app goes to the background and at quit, so nothing written is lost to a
// crash. Until the app attaches its file store, the scene has a memory-only store of its own.
//
// A commit that fails is logged at once and shown to the player once (through the notice given to
// attach); the keys stay dirty and the end-of-frame commit is tried again after 2 s of real time,
// the wait doubling up to a minute; going to the background and quitting try at once. What still
// could not be saved at quit is logged by key.
#include "platform/core/Scene.h"
#include "platform/store/SettingsStore.h"

#include <functional>
#include <memory>
#include <string>

namespace ct {

class StoreService final : public Service {
public:
    using Notice = std::function<void(const std::string& text)>;

    explicit StoreService(Scene& scene) : m_scene(scene) {}

    // Borrowed: the store must outlive the scene, or be detached (attach(nullptr)) first. What its
    // open found is logged, and its startup notice shown, at the end of the next frame (or at the
    // pause or quit that comes first), once the app's log and screen are set up.
    void attach(SettingsStore* store, Notice notice = {});
    SettingsStore& store();
    // Commits now, for the few writes the game wants on disk before the frame ends; a failure
    // is handled as at the end of a frame (logged, shown once, retried).
    void saveNow() { commit(true); }

    void onEndOfFrame() override;
    void onApplicationPause(bool paused) override;
    void onApplicationQuit() override;

private:
    static constexpr double kFirstRetrySeconds = 2.0;
    static constexpr double kLongestRetrySeconds = 60.0;

    void reportOpen();
    void commit(bool now);

    Scene& m_scene;
    SettingsStore* m_store = nullptr;
    std::unique_ptr<SettingsStore> m_own;
    Notice m_notice;
    bool m_openReported = true;
    bool m_failing = false; // the player has been told that progress is not being saved
    double m_nextTry = 0;   // unscaled scene time
    double m_retryDelay = kFirstRetrySeconds;
};

} // namespace ct
