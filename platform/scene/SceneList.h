#pragma once
// The build list: scene names with indices, each with a builder that fills the scene. Loads are
// requests served at the end of the frame: every object not kept across loads is destroyed, the
// builder runs, and every live component hears onSceneLoaded. A background load reports done
// through its AsyncOperation once the new scene is in place.
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ct {

// The scene's build list, a service: SceneList::of(scene). Its end-of-frame hook serves a pending
// load, so the app makes it before any other service with an end-of-frame hook.
class SceneList final : public Service {
public:
    using Builder = std::function<void(Scene&)>;
    explicit SceneList(Scene& scene) : m_scene(scene) {}
    static SceneList& of(Scene& scene) { return scene.service<SceneList>(); }

    void add(std::string name, Builder builder);
    // Holds a name and its index for a scene that has no builder yet: every load of it is refused
    // with "Scene \"NAME\" is not built yet" and changes nothing. A later add() of the name gives
    // it its builder at the same index.
    void reserve(std::string name) { add(std::move(name), nullptr); }
    bool isBuilt(std::string_view name) const;
    int count() const { return static_cast<int>(m_entries.size()); }
    const std::string& nameAt(int index) const { return m_entries.at(static_cast<size_t>(index)).name; }
    int indexOf(std::string_view name) const; // -1 when not in the list
    bool contains(std::string_view name) const { return indexOf(name) >= 0; }

    // Requests; false (and a log line) when the scene is not in the build list or not built yet.
    bool load(std::string_view name);
    bool load(int index);
    std::shared_ptr<AsyncOperation> loadInBackground(std::string_view name);
    bool reload();

    // Replaces the active scene now; for the app's first scene, before any frame runs.
    bool loadNow(std::string_view name);

    const std::string& activeName() const { return m_activeName; }
    int activeIndex() const { return m_activeIndex; }
    bool loadPending() const { return m_pending.has_value(); }
    void servePending();
    void onEndOfFrame() override { servePending(); }

private:
    struct Entry {
        std::string name;
        Builder builder;
    };
    void replaceActive(int index);
    bool refuseUnbuilt(int index) const; // logs and answers true for a reserved entry

    Scene& m_scene;
    std::vector<Entry> m_entries;
    std::optional<int> m_pending;
    std::vector<std::shared_ptr<AsyncOperation>> m_waiting;
    std::string m_activeName;
    int m_activeIndex = -1;
};

} // namespace ct
