#pragma once
// The app-wide singleton pattern: the first copy created is the live one and is kept across scene
// loads; a copy created while another is live destroys its own object at once (so none of its
// other hooks run). The live copy clears the reference when it is destroyed.
#include "platform/core/Scene.h"

namespace ct {

// Call from onCreated. False when this copy removed itself.
template <class T>
bool claimSingleton(T& self, Weak<T>& instance) {
    T* live = instance.get();
    if (live && live != &self && !live->object().isDestroyed()) {
        self.scene().destroyAtOnce(self.object());
        return false;
    }
    instance = &self;
    self.object().keepAcrossLoads();
    return true;
}

// Call from onDestroyed.
template <class T>
void releaseSingleton(T& self, Weak<T>& instance) {
    if (instance.get() == &self) instance.reset();
}

} // namespace ct
