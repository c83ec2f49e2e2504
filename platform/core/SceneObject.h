#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace ct {

class SceneObject;

// Position, rotation and scale relative to the parent; world values are derived on each read.
class Transform {
public:
    explicit Transform(SceneObject& owner) : m_owner(&owner) {}

    SceneObject& object() const { return *m_owner; }
    Transform* parent() const { return m_parent; }
    const std::vector<Transform*>& children() const { return m_children; }
    int childCount() const { return static_cast<int>(m_children.size()); }
    Transform* child(int i) const { return m_children.at(static_cast<size_t>(i)); }
    // Reparents; keeps the world pose when worldPositionStays, else keeps the local values.
    void setParent(Transform* parent, bool worldPositionStays = true);
    bool isChildOf(const Transform& other) const;
    // A direct or deeper child by object name, depth first; nullptr when none.
    Transform* find(std::string_view name) const;

    Vec3 localPosition;
    Quat localRotation;
    Vec3 localScale = Vec3::one();

    Vec3 position() const;
    void setPosition(Vec3 world);
    Quat rotation() const;
    void setRotation(Quat world);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vec3 e) { setRotation(Quat::euler(e)); }
    Vec3 localEulerAngles() const { return localRotation.eulerAngles(); }
    void setLocalEulerAngles(Vec3 e) { localRotation = Quat::euler(e); }
    Vec3 lossyScale() const;
    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    void translate(Vec3 delta, bool worldSpace = false);
    void rotate(Vec3 eulerDegrees, bool worldSpace = false);
    void lookAt(Vec3 target, Vec3 up = Vec3::up());
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
    Mat4 localToWorld() const;

private:
    friend class SceneObject;
    friend class Scene;
    SceneObject* m_owner;
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
};

// A named, tagged object of a scene; owns its components. Created and freed only by the Scene.
class SceneObject {
public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    Scene& scene() const { return *m_scene; }
    Transform& transform() { return m_transform; }
    const Transform& transform() const { return m_transform; }
    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    const std::string& tag() const { return m_tag; }
    void setTag(std::string tag);
    bool compareTag(std::string_view tag) const { return m_tag == tag; }
    int layer = 0; // 0..31, for ray layer masks

    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const;
    void setActive(bool on);
    bool isDestroyed() const { return m_marked; }
    // Survives scene loads (applies to the root of this object's tree).
    void keepAcrossLoads();
    bool keptAcrossLoads() const;

    template <class T, class... A>
    T& addComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    template <class T>
    T* getComponent() const {
        for (const auto& c : m_components)
            if (auto* t = as<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : m_components)
            if (auto* t = as<T>(c.get())) out.push_back(t);
        return out;
    }
    // The component as a T, or nullptr. Nothing derives from a final T, so comparing the exact
    // type answers as a dynamic_cast would, without walking the class hierarchy.
    template <class T>
    static T* as(Component* c) {
        if constexpr (std::is_final_v<T>) return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
        else return dynamic_cast<T*>(c);
    }
    // This object first, then its children depth first; inactive ones included when asked.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (Transform* ch : m_transform.children())
            if (auto* t = ch->object().getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto* t : getComponents<T>()) out.push_back(t);
        for (Transform* ch : m_transform.children()) ch->object().getComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* getComponentInParent() {
        for (Transform* t = &m_transform; t; t = t->parent())
            if (auto* c = t->object().getComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

    uint32_t handleSlot() const { return m_slot; }
    uint64_t serial() const { return m_serial; }

private:
    friend class Scene;
    friend class Transform;
    void attach(std::unique_ptr<Component> c);

    Scene* m_scene;
    std::string m_name;
    std::string m_tag = "Untagged";
    Transform m_transform;
    std::vector<std::unique_ptr<Component>> m_components;
    uint32_t m_slot = 0;
    uint64_t m_serial = 0;
    bool m_activeSelf = true;
    bool m_marked = false;  // destroy() called: no more hooks, skipped by lookups
    bool m_retired = false; // hooks done, unlinked, freed at the flush
    bool m_keep = false;
};

inline Transform& Component::transform() const { return m_object->transform(); }
inline const std::string& Component::name() const { return m_object->name(); }

} // namespace ct
