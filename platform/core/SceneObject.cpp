/*
 * Gives scene objects a place in a tree of transforms and tells the scene when a change to the
 * tree affects which objects are active. Only the local pose is stored; world values are worked
 * out up the parent chain on every call, so moving a parent needs no update of its children.
 * Reparenting and switching an object compare its active state before and after, and pass the
 * subtree to the scene only if that state flipped.
 */
#include "platform/core/SceneObject.h"

#include "platform/core/Scene.h"

#include <algorithm>

namespace ct {

// --- Transform ---

Mat4 Transform::localToWorld() const {
    Mat4 local = Mat4::trs(localPosition, localRotation, localScale);
    return m_parent ? m_parent->localToWorld() * local : local;
}

Vec3 Transform::position() const { return m_parent ? m_parent->transformPoint(localPosition) : localPosition; }

void Transform::setPosition(Vec3 world) { localPosition = m_parent ? m_parent->inverseTransformPoint(world) : world; }

Quat Transform::rotation() const {
    return m_parent ? (m_parent->rotation() * localRotation).normalized() : localRotation;
}

void Transform::setRotation(Quat world) {
    localRotation = m_parent ? (m_parent->rotation().inverse() * world).normalized() : world;
}

// Multiplies scales axis by axis and ignores rotation, so skew from a rotated child under an
// unevenly scaled parent is not represented.
Vec3 Transform::lossyScale() const { return m_parent ? Vec3::scale(m_parent->lossyScale(), localScale) : localScale; }

Vec3 Transform::transformPoint(Vec3 local) const {
    Vec3 p = localRotation * Vec3::scale(localScale, local) + localPosition;
    return m_parent ? m_parent->transformPoint(p) : p;
}

// Undoes transformPoint in reverse order: parents first, then offset, rotation and scale. Without
// a parent or rotation, x = 5 with offset 1 and scale 2 gives (5 - 1) / 2 = 2. An axis with zero
// scale yields 0 instead of infinity.
Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    Vec3 p = m_parent ? m_parent->inverseTransformPoint(world) : world;
    p = localRotation.inverse() * (p - localPosition);
    auto safe = [](float v) { return std::fabs(v) < 1e-12f ? 0.0f : 1.0f / v; };
    return {p.x * safe(localScale.x), p.y * safe(localScale.y), p.z * safe(localScale.z)};
}

void Transform::translate(Vec3 delta, bool worldSpace) {
    // A local delta is turned by the world rotation but not scaled, so its length stays in world
    // units.
    setPosition(position() + (worldSpace ? delta : rotation() * delta));
}

void Transform::rotate(Vec3 eulerDegrees, bool worldSpace) {
    Quat q = Quat::euler(eulerDegrees);
    if (worldSpace) setRotation((q * rotation()).normalized());
    else localRotation = (localRotation * q).normalized();
}

void Transform::lookAt(Vec3 target, Vec3 up) {
    Vec3 d = target - position();
    if (d.sqrLength() < 1e-12f) return;
    setRotation(Quat::lookRotation(d, up));
}

bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->m_parent)
        if (t == &other) return true;
    return false;
}

Transform* Transform::find(std::string_view name) const {
    // Direct children win over deeper matches; after that the search goes depth first, child by
    // child.
    for (Transform* c : m_children)
        if (c->object().name() == name) return c;
    for (Transform* c : m_children)
        if (Transform* t = c->find(name)) return t;
    return nullptr;
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    // A parent from this object's own subtree would close a loop, and the walks up the chain would
    // never end.
    if (parent == m_parent || parent == this || (parent && parent->isChildOf(*this))) return;
    Scene& scene = m_owner->scene();
    bool wasActive = m_owner->activeInHierarchy();
    // Read before relinking, because these getters go through m_parent.
    Vec3 pos = position();
    Quat rot = rotation();
    Vec3 scale = lossyScale();
    if (m_parent) std::erase(m_parent->m_children, this);
    m_parent = parent;
    if (parent) parent->m_children.push_back(this);
    if (worldPositionStays) {
        setPosition(pos);
        setRotation(rot);
        Vec3 ps = parent ? parent->lossyScale() : Vec3::one();
        auto div = [](float a, float b) { return std::fabs(b) < 1e-12f ? a : a / b; };
        // World scale 6 under a parent scale of 3 becomes local 2; a parent axis near zero keeps
        // the world value.
        localScale = {div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)};
    }
    bool nowActive = m_owner->activeInHierarchy();
    if (wasActive && !nowActive) scene.deactivateTree(*m_owner);
    else if (!wasActive && nowActive) scene.activateTree(*m_owner);
}

// --- SceneObject ---

SceneObject::SceneObject(Scene& scene, std::string name)
    : m_scene(&scene), m_name(std::move(name)), m_transform(*this) {
    m_slot = detail::HandleTable::acquire(this);
}

SceneObject::~SceneObject() {
    m_components.clear();
    detail::HandleTable::release(m_slot);
}

void SceneObject::setTag(std::string tag) {
    if (tag == m_tag) return;
    // Must come before m_tag changes, since the index is keyed by the old tag.
    m_scene->tagIndexRemove(*this);
    m_tag = std::move(tag);
    m_scene->tagIndexAdd(*this);
}

bool SceneObject::activeInHierarchy() const {
    for (const Transform* t = &m_transform; t; t = t->parent())
        if (!t->object().m_activeSelf) return false;
    return true;
}

void SceneObject::setActive(bool on) {
    if (on == m_activeSelf || m_retired) return;
    // Under an inactive parent both answers are false, so only the flag changes.
    bool was = activeInHierarchy();
    m_activeSelf = on;
    bool now = activeInHierarchy();
    if (was && !now) m_scene->deactivateTree(*this);
    else if (!was && now) m_scene->activateTree(*this);
}

void SceneObject::keepAcrossLoads() {
    Transform* t = &m_transform;
    while (t->parent()) t = t->parent();
    // The flag sits on the root, so the whole tree is kept, and a child moved to another root
    // follows that root's flag.
    t->object().m_keep = true;
}

bool SceneObject::keptAcrossLoads() const {
    const Transform* t = &m_transform;
    while (t->parent()) t = t->parent();
    return t->object().m_keep;
}

void SceneObject::attach(std::unique_ptr<Component> c) {
    Component& ref = *c;
    ref.m_object = this;
    ref.m_slot = detail::HandleTable::acquire(&ref);
    // Object serial above, component index in the low 16 bits: serial 3, second component gives 3
    // * 65536 + 1 = 196609. Set before registration, as the scene orders components by it.
    ref.m_orderKey = (m_serial << 16) | static_cast<uint64_t>(m_components.size() & 0xffff);
    m_components.push_back(std::move(c));
    m_scene->registerComponent(ref);
}

} // namespace ct
