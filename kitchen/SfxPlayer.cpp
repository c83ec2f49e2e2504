/*
 * Plays a clip by its index through the object's audio source, ignoring an index out of range.
 */
#include "kitchen/SfxPlayer.h"

#include "platform/core/Scene.h"

namespace ct {

void SfxPlayer::playSfx(int index) {
    if (index < 0 || index >= static_cast<int>(Sfx.size())) return;
    if (auto* source = object().getComponent<AudioSource>()) source->playIfSilent(Sfx[static_cast<size_t>(index)]);
}

} // namespace ct
