#pragma once
// The scene holds every live object: those of the active scene and those kept across loads.
// One frame (step) runs, in this order: trigger notifications (services), start of components
// not yet started, per-frame steps, timed routines, delayed calls, late per-frame steps, GUI
// passes, the destroy flush, end-of-frame services in the order they were made (the app makes the
// scene list first, so a pending load is served, then the settings store, which commits what the
// frame wrote). Input is sampled by the backend before, drawing happens after. The core knows no
// service by name: input, the scene list and the store live in their own libraries.
// Objects and components are visited in creation order, so every order is fixed.
// destroy() marks an object: it gets no more hooks and lookups skip it; the flush at the end of
// the frame runs disabled and destroyed hooks, children first, and frees it. Objects built inside
// a batch (scene builders, templates) get their created hooks when the batch closes.
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace ct {

// A scene-wide service (physics world, audio mixer, ...), made on first use by scene.service<T>().
class Service {
public:
    virtual ~Service() = default;
    virtual void onTriggerPhase() {}
    virtual void onEndOfFrame() {}
    virtual void onSceneLoaded() {}
    virtual void onObjectFreed(SceneObject&) {}
    // After every component heard the same notification.
    virtual void onApplicationPause(bool /*paused*/) {}
    virtual void onApplicationQuit() {}
};

using TemplateFactory = std::function<void(SceneObject& root)>;

struct Screen {
    int width = 1280;
    int height = 720;
    float dpi = 96;
    int sleepTimeout = -1; // -2 never sleep, -1 system setting, else seconds
};

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // --- objects ---
    SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
    // Builds a copy of a named template, named like it. Returns nullptr (and logs) if unknown.
    // The first form keeps the pose the template gives its root; the second places the root at a
    // world position and rotation.
    SceneObject* spawn(std::string_view templateName, SceneObject* parent = nullptr);
    SceneObject* spawn(std::string_view templateName, Vec3 position, Quat rotation, SceneObject* parent = nullptr);
    // Registers a template under a name not yet taken. A second registration of a name is refused:
    // the first factory stays, the error names the template, and the answer is false.
    bool addTemplate(std::string name, TemplateFactory factory);
    bool hasTemplate(std::string_view name) const;
    void destroy(SceneObject& obj);
    void destroy(SceneObject* obj) {
        if (obj) destroy(*obj);
    }
    // Runs the disabled and destroyed hooks now and removes the object from every lookup; the
    // memory is freed at the end of the frame. For singletons that remove themselves at creation.
    void destroyAtOnce(SceneObject& obj);

    // Objects built between begin and end get their created/enabled hooks at endBatch, in order.
    void beginBatch();
    void endBatch();

    // --- lookups (active objects only, creation order) ---
    SceneObject* find(std::string_view name) const;
    SceneObject* findPrefix(std::string_view prefix) const;
    SceneObject* findWithTag(std::string_view tag) const;
    std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
    // The objects findAllWithTag lists, in its order, handed to `fn` one by one without making the
    // list; a `fn` that returns bool stops the walk by returning false. `fn` may read and write
    // components, but not create, retag or destroy objects.
    template <class F>
    void forEachWithTag(std::string_view tag, F&& fn) const {
        auto it = m_byTag.find(tag);
        if (it == m_byTag.end()) return;
        for (SceneObject* o : it->second) {
            if (o->m_marked || !o->activeInHierarchy()) continue;
            if constexpr (std::is_same_v<std::invoke_result_t<F&, SceneObject&>, bool>) {
                if (!fn(*o)) return;
            } else {
                fn(*o);
            }
        }
    }
    // Served from the scene's index by component type (kept in creation order), not a scan of
    // every object: a final T is one list; any other T gathers the lists of the types that
    // derive from it, found once per new type.
    template <class T>
    T* findObjectOfType() const {
        Component* best = nullptr;
        for (const TypeBucket* b : bucketsOf<T>())
            for (Component* c : b->items)
                if (isFindable(*c)) {
                    if (!best || c->m_orderKey < best->m_orderKey) best = c;
                    break;
                }
        return best ? static_cast<T*>(best) : nullptr;
    }
    template <class T>
    std::vector<T*> findObjectsOfType() const {
        std::vector<T*> out;
        const auto& buckets = bucketsOf<T>();
        for (const TypeBucket* b : buckets)
            for (Component* c : b->items)
                if (isFindable(*c)) out.push_back(static_cast<T*>(c));
        if (buckets.size() > 1)
            std::sort(out.begin(), out.end(), [](const T* a, const T* b) { return a->orderKey() < b->orderKey(); });
        return out;
    }
    // Every live object, inactive ones included, in creation order.
    std::vector<SceneObject*> allObjects() const;
    size_t objectCount() const;

    // --- the frame ---
    void step(float realDt);
    void setTimeScale(float s) { m_time.timeScale = s < 0 ? 0 : s; }
    float timeScale() const { return m_time.timeScale; }
    const Time& time() const { return m_time; }
    Time& mutableTime() { return m_time; }
    void notifyApplicationPause(bool paused);
    void notifyApplicationQuit();
    void requestQuit() { m_quitRequested = true; }
    bool quitRequested() const { return m_quitRequested; }

    // --- services ---
    Log& log() { return m_log; }
    Random& random() { return m_random; }
    Screen& screen() { return m_screen; }
    const Clock& clock() const { return m_clock ? *m_clock : m_systemClock; }
    void setClock(const Clock* clock) { m_clock = clock; } // borrowed; nullptr: the system clock
    template <class T>
    T& service() {
        size_t id = serviceId<T>();
        if (id < m_services.size() && m_services[id]) return static_cast<T&>(*m_services[id]);
        return makeService<T>(id);
    }
    template <class T>
    T* findService() const {
        size_t id = serviceId<T>();
        return id < m_services.size() ? static_cast<T*>(m_services[id].get()) : nullptr;
    }

    // Called by the scene list when it replaces the active scene.
    void unloadAllButKept();
    void afterSceneLoaded(std::string_view name);
    // Called by components when their enabled state or phases change.
    void componentStateChanged(Component& c);
    uint64_t frame() const { return m_time.frameCount; }
    bool inBatch() const { return m_batchDepth > 0; }

private:
    friend class SceneObject;
    friend class Component;
    friend class Transform;

    struct PhaseList {
        uint8_t bit = 0;
        std::vector<Component*> items;
        std::vector<Component*> pending;
        bool walking = false;
        bool dirty = false;
    };

    // The first use of a service: kept out of line, so the lookup every later use makes stays small
    // enough to inline.
    template <class T>
    [[gnu::noinline]] T& makeService(size_t id) {
        if (id >= m_services.size()) m_services.resize(id + 1);
        m_services[id] = std::make_unique<T>(*this);
        m_serviceOrder.push_back(m_services[id].get());
        return static_cast<T&>(*m_services[id]);
    }
    template <class T>
    static size_t serviceId() {
        static const size_t id = s_nextServiceId++;
        return id;
    }
    static inline size_t s_nextServiceId = 0;
    template <class T>
    static size_t typeViewId() {
        static const size_t id = s_nextTypeViewId++;
        return id;
    }
    static inline size_t s_nextTypeViewId = 0;

    SceneObject* spawnTree(std::string_view templateName, SceneObject* parent, const Vec3* position,
                           const Quat* rotation);
    void registerComponent(Component& c);
    void activateTree(SceneObject& root);
    void deactivateTree(SceneObject& root);
    void refreshComponent(Component& c);
    void setLive(Component& c, bool live);
    void listAdd(PhaseList& l, Component& c);
    void listRemove(PhaseList& l, Component& c);
    void applyPending(PhaseList& l);
    void compact(PhaseList& l);
    template <class F>
    void walk(PhaseList& l, F&& call);
    void runStarts();
    void runRoutines();
    void runDelayedCalls();
    void flushDestroyed();
    void markTree(SceneObject& obj);
    void retire(SceneObject& obj); // hooks and unlink, children first
    void killRoutines(Component& c);
    void tagIndexAdd(SceneObject& o);
    void tagIndexRemove(SceneObject& o);

    // Components of one exact type, by orderKey (creation order of objects, then of components).
    struct TypeBucket {
        std::type_index type;
        std::vector<Component*> items;
    };
    // The buckets whose type is T or derives from it; `undecided` are empty buckets met before
    // any item showed what they derive from.
    struct TypeView {
        std::vector<const TypeBucket*> buckets;
        std::vector<const TypeBucket*> undecided;
        size_t checked = 0; // m_buckets before this were looked at
    };
    static bool isFindable(const Component& c) { return !c.object().m_marked && c.object().activeInHierarchy(); }
    void typeIndexAdd(Component& c);
    void typeIndexDropFreed();
    template <class T>
    const std::vector<const TypeBucket*>& bucketsOf() const {
        static_assert(std::is_base_of_v<Component, T>);
        const size_t id = typeViewId<T>();
        if (id >= m_typeViews.size()) m_typeViews.resize(id + 1);
        TypeView& v = m_typeViews[id];
        if (v.checked == m_buckets.size() && v.undecided.empty()) return v.buckets;
        auto decide = [&](const TypeBucket* b) {
            if (b->type == std::type_index(typeid(T))) return 1;
            if constexpr (std::is_final_v<T>) return 0;
            if (b->items.empty()) return -1;
            return dynamic_cast<T*>(b->items.front()) ? 1 : 0;
        };
        std::erase_if(v.undecided, [&](const TypeBucket* b) {
            int d = decide(b);
            if (d == 1) v.buckets.push_back(b);
            return d >= 0;
        });
        for (; v.checked < m_buckets.size(); ++v.checked) {
            const TypeBucket* b = m_buckets[v.checked].get();
            int d = decide(b);
            if (d == 1) v.buckets.push_back(b);
            else if (d < 0) v.undecided.push_back(b);
        }
        return v.buckets;
    }

    Time m_time;
    Log m_log;
    Random m_random;
    Screen m_screen;
    Clock m_systemClock;
    const Clock* m_clock = nullptr;

    std::vector<std::unique_ptr<SceneObject>> m_objects; // owned, creation order
    std::vector<SceneObject*> m_marked;                  // waiting for the flush
    std::vector<std::unique_ptr<SceneObject>> m_retired; // hooks done, freed at the flush
    // Looked up by string_view without making a string: tags longer than the short-string buffer
    // would cost an allocation per lookup.
    struct TagHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::vector<SceneObject*>, TagHash, std::equal_to<>> m_byTag;
    std::vector<std::unique_ptr<TypeBucket>> m_buckets; // in the order their types first came
    std::unordered_map<std::type_index, TypeBucket*> m_bucketOf;
    // By typeViewId<T>(): a lookup costs an index, not a hash of the type's name. A deque, so a
    // view handed out stays where it is when later types add theirs.
    mutable std::deque<TypeView> m_typeViews;
    std::map<std::string, TemplateFactory, std::less<>> m_templates;
    std::vector<std::unique_ptr<Service>> m_services;
    std::vector<Service*> m_serviceOrder;

    PhaseList m_update{Component::kPhaseUpdate, {}, {}, false, false};
    PhaseList m_lateUpdate{Component::kPhaseLateUpdate, {}, {}, false, false};
    PhaseList m_gui{Component::kPhaseGUI, {}, {}, false, false};
    PhaseList m_routineOwners{Component::kPhaseRoutines, {}, {}, false, false};
    std::vector<Component*> m_startQueue;
    std::vector<Component*> m_batchCreated;
    std::vector<Routine> m_graveyard;

    struct DelayedCall {
        Weak<Component> owner;
        std::function<void()> fn;
        uint64_t frame;
        double waited = 0;
        double seconds;
    };
    std::vector<DelayedCall> m_delayed;
    std::vector<DelayedCall> m_delayedAdded;
    bool m_walkingDelayed = false;

    uint64_t m_nextSerial = 1;
    size_t m_retiredCount = 0;
    int m_batchDepth = 0;
    bool m_quitRequested = false;
};

} // namespace ct
