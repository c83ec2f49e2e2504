#include "kitchen/SfxPlayer.h"

#include "platform/core/Scene.h"

namespace ct {

void SfxPlayer::playSfx(int index) {
    if (index < 0 || index >= static_cast<int>(Sfx.size())) return;
    auto* a = object().getComponent<AudioSource>();
    if (!a) return;
    a->clip = Sfx[static_cast<size_t>(index)];
    if (!a->isPlaying() && a->clip) a->play();
}

} // namespace ct
