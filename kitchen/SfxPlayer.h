#pragma once
#include "platform/audio/Audio.h"
#include "platform/core/Component.h"

#include <vector>

namespace ct {

// Plays one of its clips by index on the object's audio source; called from animation events.
class SfxPlayer final : public Component {
public:
    std::vector<AudioClipPtr> Sfx;

    // Starts the clip only if the source is silent; an index outside the list does nothing.
    void playSfx(int index);
};

} // namespace ct
