/*
 * Runs the life of a scene's objects and drives their components through each frame. A new
 * component is indexed by type, told it was created, made live by refreshComponent(), and put in
 * the start queue; after onStarted() it joins the phase lists that step() walks. Destruction has
 * two stages: marking silences an object at once, while flushDestroyed() frees it after the walks,
 * so raw pointers stay usable within a frame. Hooks may create, disable or destroy nearly
 * anything, so flags are set before a hook runs and checked again afterwards.
 */
#include "platform/core/Scene.h"

#include <algorithm>
#include <cassert>

namespace ct {

namespace {
// Tolerance for rounding in summed frame times. One frame of 0.7f adds about 0.69999999, which
// would otherwise miss a 0.7 second wait and cost another frame.
constexpr double kWaitEpsilon = 1e-5;

bool byOrder(const Component* a, const Component* b) { return a->orderKey() < b->orderKey(); }

// Adds this frame's time as a side effect, so it must be asked only once per frame for a given
// routine.
bool waitIsOver(Routine::promise_type& p, const Time& t) {
    // The frame in which the wait began does not count, so even a wait of 0 seconds resumes in a
    // later frame.
    if (t.frameCount <= p.waitFrame) return false;
    switch (p.wait) {
    case WaitKind::None:
    case WaitKind::NextFrame: return true;
    case WaitKind::ScaledSeconds: p.waited += t.deltaTime; return p.waited + kWaitEpsilon >= p.target;
    case WaitKind::RealSeconds: p.waited += t.unscaledDeltaTime; return p.waited + kWaitEpsilon >= p.target;
    // An empty predicate counts as fulfilled, so the routine cannot hang on it.
    case WaitKind::Until: return !p.until || p.until();
    case WaitKind::Async: return !p.async || p.async->isDone();
    // Not decided here: advance() handles a routine waiting on a child before asking this
    // function.
    case WaitKind::Child: return false;
    }
    return true;
}

// Resumes the innermost awaited routine if its wait is over; true once `h` has finished.
bool advance(Routine::Handle h, const Time& t, const bool& killed) {
    auto& p = h.promise();
    if (p.wait == WaitKind::Child) {
        // `killed` refers to the outermost routine's flag, so a kill made while the child runs is
        // seen here and the parent is not resumed.
        if (!advance(p.child, t, killed) || killed) return false;
        // The finished child's frame is freed, then the parent goes on below in the same frame.
        p.child.destroy();
        p.child = {};
    } else if (!waitIsOver(p, t)) {
        return false;
    }
    // What the wait held is released before resuming, because the routine may begin a new wait of
    // the same kind, which clearing afterwards would wipe out.
    if (p.wait == WaitKind::Until) p.until = nullptr;
    else if (p.wait == WaitKind::Async) p.async.reset();
    p.wait = WaitKind::None;
    h.resume();
    return h.done();
}
} // namespace

Scene::Scene() = default;

Scene::~Scene() {
    // Every object gets its disabled and destroyed hooks, as at quit; services go last.
    for (auto& o : m_objects)
        if (!o->m_transform.parent() && !o->m_marked) markTree(*o);
    flushDestroyed();
    m_delayed.clear();
    m_delayedAdded.clear();
    // Killed routine frames go before the objects, since their promises point at the owning
    // components.
    m_graveyard.clear();
    m_objects.clear();
    m_serviceOrder.clear();
    m_services.clear();
}

// --- objects ---

SceneObject& Scene::createObject(std::string name, SceneObject* parent) {
    auto obj = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject& ref = *obj;
    // Serials rise in creation order, and tagIndexAdd() sorts by them.
    ref.m_serial = m_nextSerial++;
    m_objects.push_back(std::move(obj));
    if (parent) {
        // The link is kept on both sides, child to parent and parent to child; retire() undoes
        // both.
        ref.m_transform.m_parent = &parent->m_transform;
        parent->m_transform.m_children.push_back(&ref.m_transform);
    }
    return ref;
}

// The first registration of a name wins. A second one leaves it alone, logs an error and returns
// false.
bool Scene::addTemplate(std::string name, TemplateFactory factory) {
    if (m_templates.contains(name)) {
        m_log.errorf("Object template \"{}\" is registered already: the second registration is ignored", name);
        return false;
    }
    m_templates.emplace(std::move(name), std::move(factory));
    return true;
}

bool Scene::hasTemplate(std::string_view name) const { return m_templates.find(name) != m_templates.end(); }

// Without a position or rotation the placement made by the template's factory stands.
SceneObject* Scene::spawn(std::string_view templateName, SceneObject* parent) {
    return spawnTree(templateName, parent, nullptr, nullptr);
}

SceneObject* Scene::spawn(std::string_view templateName, Vec3 position, Quat rotation, SceneObject* parent) {
    return spawnTree(templateName, parent, &position, &rotation);
}

// Builds the object inside a batch, so the creation hooks of its components wait until the factory
// has finished and the placement is set. An unknown name logs an error and returns null.
SceneObject* Scene::spawnTree(std::string_view templateName, SceneObject* parent, const Vec3* position,
                              const Quat* rotation) {
    auto it = m_templates.find(templateName);
    if (it == m_templates.end()) {
        m_log.errorf("Object template \"{}\" does not exist", templateName);
        return nullptr;
    }
    beginBatch();
    SceneObject& root = createObject(std::string(templateName), parent);
    it->second(root);
    // Applied after the factory, so the caller's placement overrides the factory's.
    if (position) root.transform().setPosition(*position);
    if (rotation) root.transform().setRotation(*rotation);
    endBatch();
    return &root;
}

void Scene::beginBatch() { ++m_batchDepth; }

// Only the outermost batch releases the hooks: a template that spawns another one inside its
// factory ends at depth 1 and leaves its components waiting.
void Scene::endBatch() {
    assert(m_batchDepth > 0);
    if (--m_batchDepth > 0) return;
    // Taken into a local list because a hook may spawn, which opens a batch of its own and fills
    // m_batchCreated again.
    auto created = std::move(m_batchCreated);
    m_batchCreated.clear();
    // The flags are cleared for the whole list before the first hook, so a hook that activates
    // another object of the batch can have it created right then.
    for (Component* c : created) c->m_inBatch = false;
    for (Component* c : created) {
        SceneObject& o = c->object();
        // An earlier hook may already have created, destroyed or deactivated this one. Components
        // of inactive objects get onCreated() later, from activateTree().
        if (c->m_created || o.m_marked || !o.activeInHierarchy()) continue;
        // Set before the hook, so that activation from inside it does not run onCreated() twice.
        c->m_created = true;
        c->onCreated();
        refreshComponent(*c);
    }
}

void Scene::typeIndexAdd(Component& c) {
    // typeid gives the most derived class, so a component must be fully constructed by now to be
    // filed under the right type.
    std::type_index type(typeid(c));
    auto it = m_bucketOf.find(type);
    if (it == m_bucketOf.end()) {
        // Buckets are allocated one by one, so the pointers in m_bucketOf stay good when m_buckets
        // grows.
        m_buckets.push_back(std::make_unique<TypeBucket>(TypeBucket{type, {}}));
        it = m_bucketOf.emplace(type, m_buckets.back().get()).first;
    }
    auto& items = it->second->items;
    // A key above the last one is appended without a search; anything else is inserted in its
    // sorted place.
    if (items.empty() || items.back()->m_orderKey < c.m_orderKey) {
        items.push_back(&c);
        return;
    }
    auto pos = std::upper_bound(items.begin(), items.end(), &c,
                                [](const Component* a, const Component* b) { return a->m_orderKey < b->m_orderKey; });
    items.insert(pos, &c);
}

// Before retired objects are freed: their components leave the index.
void Scene::typeIndexDropFreed() {
    for (auto& b : m_buckets) std::erase_if(b->items, [](const Component* c) { return c->object().m_retired; });
}

// Outside a batch the creation hook runs at once if the object is active. Within a batch, or on an
// inactive object, it is put off to endBatch() or activateTree().
void Scene::registerComponent(Component& c) {
    typeIndexAdd(c);
    if (m_batchDepth > 0) {
        c.m_inBatch = true;
        m_batchCreated.push_back(&c);
        return;
    }
    SceneObject& o = c.object();
    if (o.m_marked || !o.activeInHierarchy()) return;
    c.m_created = true;
    c.onCreated();
    refreshComponent(c);
}

// The object goes silent now, but its hooks and the freeing wait for flushDestroyed(). Only the
// root is queued, since retire() reaches the children; destroying twice does nothing.
void Scene::destroy(SceneObject& obj) {
    if (obj.m_marked) return;
    markTree(obj);
    m_marked.push_back(&obj);
}

// Runs the disabled and destroyed hooks inside the call, even if destroy() had already marked the
// object. The memory is still kept until the next flushDestroyed().
void Scene::destroyAtOnce(SceneObject& obj) {
    if (obj.m_retired) return;
    markTree(obj);
    retire(obj);
}

void Scene::markTree(SceneObject& obj) {
    if (obj.m_marked) return;
    obj.m_marked = true;
    for (auto& c : obj.m_components) {
        // With no phase wanted, a walk in progress skips this component from now on. m_live is
        // left alone, so retire() still knows to call onDisabled().
        c->m_wanted = 0;
        c->m_pendingStart = false;
        killRoutines(*c);
    }
    // m_wanted was cleared directly and not through listRemove(), so the lists must be told here
    // that they hold stale entries.
    m_update.dirty = m_lateUpdate.dirty = m_gui.dirty = m_routineOwners.dirty = true;
    for (Transform* ch : obj.m_transform.m_children) markTree(ch->object());
}

void Scene::retire(SceneObject& obj) {
    if (obj.m_retired) return;
    // Set before the hooks, so a hook that destroys this object again returns at once.
    obj.m_retired = true;
    ++m_retiredCount;
    // A copy, because each child removes itself from m_children as it is retired. Children get
    // their hooks before the parent does.
    auto children = obj.m_transform.m_children;
    for (Transform* ch : children) retire(ch->object());
    // Hooks may add components or make services: walk by index.
    for (size_t i = 0; i < obj.m_components.size(); ++i) {
        Component& c = *obj.m_components[i];
        // Hooks stay paired: onDisabled() goes only to a component that was live, onDestroyed()
        // only to one that had onCreated().
        if (c.m_live) {
            c.m_live = false;
            c.onDisabled();
        }
        if (c.m_created) c.onDestroyed();
        // Killed a second time, as the hooks just run may have started new routines.
        killRoutines(c);
    }
    for (size_t i = 0; i < m_serviceOrder.size(); ++i) m_serviceOrder[i]->onObjectFreed(obj);
    tagIndexRemove(obj);
    // A surviving parent must not keep a pointer to a transform about to be freed.
    if (Transform* p = obj.m_transform.m_parent) {
        std::erase(p->m_children, &obj.m_transform);
        obj.m_transform.m_parent = nullptr;
    }
}

void Scene::flushDestroyed() {
    // Hooks run by retire() may destroy further objects, which land in m_marked; the loop goes on
    // until none are left.
    while (!m_marked.empty()) {
        auto batch = std::move(m_marked);
        m_marked.clear();
        for (SceneObject* o : batch) retire(*o);
    }
    // The lists hold raw pointers and compact() reads through them, so this has to come before the
    // objects are freed.
    compact(m_update);
    compact(m_lateUpdate);
    compact(m_gui);
    compact(m_routineOwners);
    // No routine of the frame loop is running at this point, so killed frames can be destroyed.
    m_graveyard.clear();
    if (m_retiredCount == 0) return;
    m_retiredCount = 0;
    std::erase_if(m_startQueue, [](Component* c) { return c->object().m_marked; });
    typeIndexDropFreed();
    // Dying objects are moved out first, so m_objects is already whole, without empty entries,
    // when their destructors run.
    std::vector<std::unique_ptr<SceneObject>> freed;
    for (auto& o : m_objects)
        if (o->m_retired) freed.push_back(std::move(o));
    std::erase_if(m_objects, [](const std::unique_ptr<SceneObject>& o) { return !o; });
    freed.clear();
}

// Looks through objects in creation order and returns the first active match, so with equal names
// the oldest active one is found; marked objects are invisible.
SceneObject* Scene::find(std::string_view name) const {
    for (const auto& o : m_objects)
        if (!o->m_marked && o->m_name == name && o->activeInHierarchy()) return o.get();
    return nullptr;
}

SceneObject* Scene::findPrefix(std::string_view prefix) const {
    for (const auto& o : m_objects)
        if (!o->m_marked && o->m_name.starts_with(prefix) && o->activeInHierarchy()) return o.get();
    return nullptr;
}

// Reads the tag index, not the object list. tagIndexAdd() leaves out "Untagged", so that tag finds
// nothing.
SceneObject* Scene::findWithTag(std::string_view tag) const {
    auto it = m_byTag.find(tag);
    if (it == m_byTag.end()) return nullptr;
    for (SceneObject* o : it->second)
        if (!o->m_marked && o->activeInHierarchy()) return o;
    return nullptr;
}

std::vector<SceneObject*> Scene::findAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    auto it = m_byTag.find(tag);
    if (it == m_byTag.end()) return out;
    for (SceneObject* o : it->second)
        if (!o->m_marked && o->activeInHierarchy()) out.push_back(o);
    return out;
}

// Includes inactive objects, unlike the find functions. The result is a snapshot that callers can
// walk while hooks create or destroy objects.
std::vector<SceneObject*> Scene::allObjects() const {
    std::vector<SceneObject*> out;
    out.reserve(m_objects.size());
    for (const auto& o : m_objects)
        if (!o->m_marked) out.push_back(o.get());
    return out;
}

size_t Scene::objectCount() const {
    size_t n = 0;
    for (const auto& o : m_objects)
        if (!o->m_marked) ++n;
    return n;
}

void Scene::tagIndexAdd(SceneObject& o) {
    // A retired object must stay out, or the index would keep a pointer to it after it is freed.
    if (o.m_tag == "Untagged" || o.m_retired) return;
    auto& list = m_byTag[o.m_tag];
    // Keep creation order even when a tag is set late.
    auto pos = std::upper_bound(list.begin(), list.end(), &o,
                                [](const SceneObject* a, const SceneObject* b) { return a->serial() < b->serial(); });
    list.insert(pos, &o);
}

// Looks under the tag the object has now, so a change of tag must call this before storing the new
// one.
void Scene::tagIndexRemove(SceneObject& o) {
    if (o.m_tag == "Untagged") return;
    auto it = m_byTag.find(o.m_tag);
    if (it != m_byTag.end()) std::erase(it->second, &o);
}

// --- activation and phase lists ---

void Scene::activateTree(SceneObject& root) {
    for (size_t i = 0; i < root.m_components.size(); ++i) {
        Component& c = *root.m_components[i];
        // Checked anew for each component, as the previous one's hook may have destroyed or
        // deactivated the object.
        if (root.m_marked || !root.activeInHierarchy()) return;
        // Components still in a batch are left to endBatch(), which creates them once the tree is
        // complete.
        if (!c.m_created && !c.m_inBatch) {
            c.m_created = true;
            c.onCreated();
        }
        if (c.m_created) refreshComponent(c);
    }
    // Copied because hooks may add or remove children during the loop.
    auto children = root.m_transform.m_children;
    for (Transform* ch : children)
        if (ch->object().m_activeSelf && !ch->object().m_marked) activateTree(ch->object());
}

// The root must already report inactive, because refreshComponent() decides from
// activeInHierarchy(). Routines are killed, not paused: activating the object again does not bring
// them back.
void Scene::deactivateTree(SceneObject& root) {
    for (size_t i = 0; i < root.m_components.size(); ++i) {
        refreshComponent(*root.m_components[i]);
        killRoutines(*root.m_components[i]);
    }
    auto children = root.m_transform.m_children;
    for (Transform* ch : children)
        if (ch->object().m_activeSelf) deactivateTree(ch->object());
}

void Scene::componentStateChanged(Component& c) { refreshComponent(c); }

// The one test for whether a component should run. Hooks fire only when the answer changes, so
// repeated calls are harmless.
void Scene::refreshComponent(Component& c) {
    SceneObject& o = c.object();
    bool shouldBeLive = c.m_created && c.m_enabled && !o.m_marked && o.activeInHierarchy();
    if (shouldBeLive != c.m_live) setLive(c, shouldBeLive);
}

void Scene::setLive(Component& c, bool live) {
    // Set before the hook, so a nested refresh sees the new state and does not repeat it.
    c.m_live = live;
    if (live) {
        c.onEnabled();
        if (!c.m_live) return; // the hook switched it off again
        // The first time live, a component waits for onStarted() before joining any phase list.
        // m_pendingStart keeps it from being queued twice when it is switched off and on before
        // runStarts().
        if (!c.m_started) {
            if (!c.m_pendingStart) {
                c.m_pendingStart = true;
                m_startQueue.push_back(&c);
            }
        } else {
            listAdd(m_update, c);
            listAdd(m_lateUpdate, c);
            listAdd(m_gui, c);
        }
    } else {
        listRemove(m_update, c);
        listRemove(m_lateUpdate, c);
        listRemove(m_gui, c);
        c.onDisabled();
    }
}

// Two bits per phase: m_wanted says the component should be called, m_listed that an entry exists.
// One removed and added again before compact() reuses its entry instead of getting a second.
void Scene::listAdd(PhaseList& l, Component& c) {
    if (c.m_unusedPhases & l.bit) return;
    c.m_wanted |= l.bit;
    if (!(c.m_listed & l.bit)) {
        c.m_listed |= l.bit;
        l.pending.push_back(&c);
    }
}

// Only clears the bit and leaves the entry for compact(), so it may be called while the list is
// being walked.
void Scene::listRemove(PhaseList& l, Component& c) {
    if (c.m_wanted & l.bit) {
        c.m_wanted &= static_cast<uint8_t>(~l.bit);
        l.dirty = true;
    }
}

void Scene::applyPending(PhaseList& l) {
    assert(!l.walking && "phase list edited while it is walked");
    if (l.pending.empty()) return;
    // Sorting just the newcomers and merging keeps the whole list ordered: items 1, 4, 7 with
    // pending 5, 2 become 1, 2, 4, 5, 7.
    std::sort(l.pending.begin(), l.pending.end(), byOrder);
    size_t mid = l.items.size();
    l.items.insert(l.items.end(), l.pending.begin(), l.pending.end());
    l.pending.clear();
    std::inplace_merge(l.items.begin(), l.items.begin() + static_cast<std::ptrdiff_t>(mid), l.items.end(), byOrder);
}

void Scene::compact(PhaseList& l) {
    assert(!l.walking);
    if (!l.dirty) return;
    auto drop = [&l](Component* c) {
        bool gone = !(c->m_wanted & l.bit) || c->object().m_retired;
        // Without clearing this bit, listAdd() would think the component still has an entry and
        // never add it again.
        if (gone) c->m_listed &= static_cast<uint8_t>(~l.bit);
        return gone;
    };
    std::erase_if(l.items, drop);
    std::erase_if(l.pending, drop);
    l.dirty = false;
}

template <class F>
void Scene::walk(PhaseList& l, F&& call) {
    // Only here do newcomers enter the list. A started component enabled again during onUpdate()
    // therefore gets onLateUpdate() in this frame, but onUpdate() from the next.
    applyPending(l);
    l.walking = true;
    for (size_t i = 0; i < l.items.size(); ++i) {
        Component* c = l.items[i];
        // Catches components disabled or destroyed earlier in this same walk.
        if (!(c->m_wanted & l.bit)) continue;
        call(*c);
        if (c->m_unusedPhases & l.bit) listRemove(l, *c);
    }
    l.walking = false;
}

void Scene::runStarts() {
    // Repeats until the queue is empty, so what an onStarted() hook spawns is started in the same
    // frame.
    while (!m_startQueue.empty()) {
        auto queue = std::move(m_startQueue);
        m_startQueue.clear();
        std::stable_sort(queue.begin(), queue.end(), byOrder);
        for (Component* c : queue) {
            if (!c->m_pendingStart) continue;
            c->m_pendingStart = false;
            // One switched off before its start is dropped here; setLive() queues it again when it
            // is next live.
            if (!c->m_live || c->m_started) continue;
            c->m_started = true;
            c->onStarted();
            if (c->m_live) {
                listAdd(m_update, *c);
                listAdd(m_lateUpdate, *c);
                listAdd(m_gui, *c);
            }
        }
    }
}

// Frames are moved to the graveyard, not destroyed, because a routine may be killing itself and a
// running coroutine must not be freed. It also keeps the killed flag readable for advance().
void Scene::killRoutines(Component& c) {
    for (auto& r : c.m_routines) {
        if (!r.valid()) continue;
        r.handle().promise().killed = true;
        m_graveyard.push_back(std::move(r));
    }
    c.m_routines.clear();
    listRemove(m_routineOwners, c);
}

void Scene::runRoutines() {
    walk(m_routineOwners, [this](Component& c) {
        auto& rs = c.m_routines;
        // Routines started during the loop wait for the next frame; the check against rs.size()
        // covers killRoutines() emptying the list midway.
        size_t n = rs.size();
        bool finished = false;
        for (size_t i = 0; i < n && i < rs.size(); ++i) {
            Routine::Handle h = rs[i].handle();
            if (!h || h.promise().killed) continue;
            finished |= advance(h, m_time, h.promise().killed);
        }
        // Removed only after the loop, so the indexes above stay right.
        if (finished) std::erase_if(rs, [](const Routine& r) { return r.done(); });
        if (rs.empty()) listRemove(m_routineOwners, c);
    });
}

void Scene::runDelayedCalls() {
    m_walkingDelayed = true;
    for (size_t i = 0; i < m_delayed.size(); ++i) {
        DelayedCall& call = m_delayed[i];
        Component* owner = call.owner.get();
        // The call is cancelled when its owner is gone or marked. Being disabled or inactive does
        // not stop it here.
        if (!owner || owner->object().m_marked) {
            call.owner.reset();
            continue;
        }
        // As with routines, the frame in which the call was made adds no time.
        if (m_time.frameCount <= call.frame) continue;
        call.waited += m_time.deltaTime;
        if (call.waited + kWaitEpsilon < call.seconds) continue;
        // The function is moved out and the entry emptied before the call; the sweep below then
        // removes entries without an owner.
        auto fn = std::move(call.fn);
        call.owner.reset();
        fn(); // may add calls; m_delayed itself is not touched while walking
    }
    m_walkingDelayed = false;
    std::erase_if(m_delayed, [](const DelayedCall& c) { return !c.owner; });
    for (auto& c : m_delayedAdded) m_delayed.push_back(std::move(c));
    m_delayedAdded.clear();
}

// --- the frame ---

void Scene::step(float realDt) {
    if (realDt < 0) realDt = 0;
    // Counted up before anything runs, as waits compare this number with the frame they began in.
    m_time.frameCount++;
    m_time.unscaledDeltaTime = realDt;
    // A realDt of 0.02 at time scale 0.5 gives a deltaTime of 0.01, while the unscaled clock still
    // advances by 0.02.
    m_time.deltaTime = realDt * m_time.timeScale;
    m_time.time += m_time.deltaTime;
    m_time.unscaledTime += realDt;
    m_time.timeSinceLevelLoad += m_time.deltaTime;

    // Walked by index because a hook may create a service and grow the list.
    for (size_t i = 0; i < m_serviceOrder.size(); ++i) m_serviceOrder[i]->onTriggerPhase();
    // Before the update walk, so a component's onStarted() precedes its first onUpdate(). One
    // enabled for the first time later in the frame starts in the next step.
    runStarts();
    walk(m_update, [](Component& c) { c.onUpdate(); });
    runRoutines();
    runDelayedCalls();
    walk(m_lateUpdate, [](Component& c) { c.onLateUpdate(); });
    walk(m_gui, [](Component& c) { c.onGUI(); });
    // Comes after the last walk: compact() asserts that no list is being walked, and pointers used
    // by the phases must outlive them.
    flushDestroyed();
    for (size_t i = 0; i < m_serviceOrder.size(); ++i) m_serviceOrder[i]->onEndOfFrame();
    m_log.flush();
}

// Only a root's m_keep counts; its children stay or go with it. Everything is freed before this
// returns, so it must not be called from within a phase walk.
void Scene::unloadAllButKept() {
    for (auto& o : m_objects)
        if (!o->m_transform.parent() && !o->m_keep && !o->m_marked) {
            // Marking runs no hooks, so m_objects cannot change under this loop; the hooks follow
            // in flushDestroyed().
            markTree(*o);
            m_marked.push_back(o.get());
        }
    flushDestroyed();
}

// Services hear of the load before components do. Components need only have been created, so
// disabled ones are told as well.
void Scene::afterSceneLoaded(std::string_view name) {
    m_time.timeSinceLevelLoad = 0;
    for (size_t i = 0; i < m_serviceOrder.size(); ++i) m_serviceOrder[i]->onSceneLoaded();
    auto objects = allObjects();
    for (SceneObject* o : objects)
        for (size_t i = 0; i < o->m_components.size(); ++i)
            if (Component& c = *o->m_components[i]; c.m_created && !o->m_marked) c.onSceneLoaded(name);
}

// Only live components are told, and the services after them. The snapshot leaves out objects
// created by these hooks.
void Scene::notifyApplicationPause(bool paused) {
    auto objects = allObjects();
    for (SceneObject* o : objects)
        for (size_t i = 0; i < o->m_components.size(); ++i)
            if (Component& c = *o->m_components[i]; c.m_live) c.onApplicationPause(paused);
    for (size_t i = 0; i < m_serviceOrder.size(); ++i) m_serviceOrder[i]->onApplicationPause(paused);
}

void Scene::notifyApplicationQuit() {
    auto objects = allObjects();
    for (SceneObject* o : objects)
        for (size_t i = 0; i < o->m_components.size(); ++i)
            if (Component& c = *o->m_components[i]; c.m_live) c.onApplicationQuit();
    for (size_t i = 0; i < m_serviceOrder.size(); ++i) m_serviceOrder[i]->onApplicationQuit();
    // Passing true also ends a run of repeated lines, whose count would otherwise stay unprinted.
    m_log.flush(true);
}

} // namespace ct
