/*
 * Hands out slots, reusing the last freed first; raising the generation on release makes older
 * references miss.
 */
#include "platform/core/Handle.h"

namespace ct::detail {

uint32_t HandleTable::acquire(void* ptr) {
    uint32_t slot;
    if (!s_free.empty()) {
        slot = s_free.back();
        s_free.pop_back();
    } else {
        slot = static_cast<uint32_t>(s_slots.size());
        s_slots.emplace_back();
    }
    s_slots[slot].ptr = ptr;
    return slot;
}

void HandleTable::release(uint32_t slot) {
    HandleSlot& s = s_slots[slot];
    s.ptr = nullptr;
    // Zero is skipped on wrap-around because it marks an empty Weak.
    if (++s.generation == 0) s.generation = 1;
    s_free.push_back(slot);
}

} // namespace ct::detail
