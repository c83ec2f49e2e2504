#include "kitchen/TextMeshController.h"

#include "platform/core/Scene.h"
#include "platform/render/Render.h"

namespace ct {

Routine TextMeshController::scaleUp() {
    if (auto* t = object().getComponent<TextMesh>()) t->text = myText;
    Transform& tr = transform();
    while (tr.localScale.x < 2.0f) {
        tr.localScale.x += 0.045f;
        tr.localScale.y += 0.045f;
        tr.setPosition(tr.position() + Vec3{0, 0.025f, 0});
        co_await nextFrame();
    }
    for (float h = 2;;) {
        h -= time().deltaTime;
        tr.setPosition(tr.position() + Vec3{0, 0.01f, 0});
        if (h <= 0) break;
        co_await nextFrame();
    }
    scene().destroy(object());
}

} // namespace ct
