#include "shell/ScreenCalls.h"

#include "platform/core/Scene.h"
#include "shell/Manager_popup.h"
#include "shell/Manager_sound.h"

namespace ct {

void buttonSound() {
    if (Manager_sound* s = Manager_sound::instance.get()) s->ButtonSoundClip();
}

Manager_popup* livePopup(Scene& scene) {
    SceneObject* canvas = scene.find("PopupCanvas");
    Manager_popup* popup = canvas ? canvas->getComponent<Manager_popup>() : nullptr;
    if (!popup) scene.log().error("No popup: the scene has no \"PopupCanvas\"");
    return popup;
}

} // namespace ct
