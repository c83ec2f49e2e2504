#pragma once
// Weak references across frames. Every scene object and component holds a slot in one
// process-wide table; a reference is (slot, generation) and reads as missing once the object or
// component has been freed, even if the slot was reused. Main thread only.
#include <cstdint>
#include <type_traits>
#include <vector>

namespace ct {

class SceneObject;
class Component;

namespace detail {
struct HandleSlot {
    void* ptr = nullptr;
    uint32_t generation = 1;
};
class HandleTable {
public:
    static uint32_t acquire(void* ptr);
    static void release(uint32_t slot);
    static void* lookup(uint32_t slot, uint32_t generation) {
        if (slot >= s_slots.size()) return nullptr;
        const HandleSlot& s = s_slots[slot];
        return s.generation == generation ? s.ptr : nullptr;
    }
    static uint32_t generation(uint32_t slot) { return s_slots[slot].generation; }

private:
    static inline std::vector<HandleSlot> s_slots;
    static inline std::vector<uint32_t> s_free;
};
} // namespace detail

template <class T>
class Weak {
public:
    Weak() = default;
    Weak(std::nullptr_t) {}
    Weak(T* p) { reset(p); }
    Weak& operator=(T* p) {
        reset(p);
        return *this;
    }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Weak(const Weak<U>& o) : m_slot(o.m_slot), m_generation(o.m_generation) {}

    T* get() const {
        void* p = detail::HandleTable::lookup(m_slot, m_generation);
        if (!p) return nullptr;
        if constexpr (std::is_base_of_v<Component, T>) return static_cast<T*>(static_cast<Component*>(p));
        else return static_cast<T*>(p);
    }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Weak& o) const { return m_slot == o.m_slot && m_generation == o.m_generation; }
    void reset(T* p = nullptr) {
        if (!p) {
            m_slot = 0;
            m_generation = 0;
            return;
        }
        m_slot = p->handleSlot();
        m_generation = detail::HandleTable::generation(m_slot);
    }

private:
    template <class U>
    friend class Weak;
    uint32_t m_slot = 0;
    uint32_t m_generation = 0; // 0 never matches a live slot
};

} // namespace ct
