#pragma once
// The scene's settings store as a service. It commits the dirty keys at the end of any frame that
// wrote some, when the app goes to the background and at quit, so nothing written is lost to a
// crash. Until the app attaches its file store, the scene has a memory-only store of its own.
#include "platform/core/Scene.h"
#include "platform/store/SettingsStore.h"

#include <memory>

namespace ct {

class StoreService final : public Service {
public:
    explicit StoreService(Scene&) {}

    // Borrowed: the store must outlive the scene, or be detached (attach(nullptr)) first.
    void attach(SettingsStore* store) { m_store = store; }
    SettingsStore& store();

    void onEndOfFrame() override { commitIfDirty(); }
    void onApplicationPause(bool paused) override {
        if (paused) commitIfDirty();
    }
    void onApplicationQuit() override { commitIfDirty(); }

private:
    void commitIfDirty();

    SettingsStore* m_store = nullptr;
    std::unique_ptr<SettingsStore> m_own;
};

} // namespace ct
