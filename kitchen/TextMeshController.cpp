/*
 * Puts a money text into the scene and runs it to its own end. The spawn comes first and myText is
 * filled in right after it, because the routine started with the component copies that string into
 * the TextMesh only once.
 */
#include "kitchen/TextMeshController.h"

#include "platform/core/Scene.h"
#include "platform/render/Render.h"

namespace ct {

void TextMeshController::show(Scene& scene, std::string_view templateName, Vec3 position, const SceneObject& from,
                              std::string text) {
    const Transform* top = &from.transform();
    while (top->parent()) top = top->parent();
    SceneObject* t = scene.spawn(templateName, position, Quat::identity(), &top->object());
    if (!t) return;
    if (auto* floating = t->getComponent<TextMeshController>()) floating->myText = std::move(text);
    else scene.log().errorf("Money text template \"{}\" has no TextMeshController", templateName);
}

Routine TextMeshController::scaleUp() {
    if (auto* t = object().getComponent<TextMesh>()) t->text = myText;
    Transform& tr = transform();
    // From a scale of 1, 23 steps reach 2.035 and lift the text by 0.575; a template already at 2
    // skips the growth.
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
