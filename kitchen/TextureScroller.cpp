/*
 * Advances a texture offset by elapsed time in the late update and writes it to the object's
 * material.
 */
#include "kitchen/TextureScroller.h"

#include "platform/core/Scene.h"
#include "platform/render/Render.h"

namespace ct {

void TextureScroller::onLateUpdate() {
    offset += damper * time().deltaTime;
    if (auto* r = object().getComponent<MeshRenderer>()) r->material.mainTextureOffset = {0, offset};
}

} // namespace ct
