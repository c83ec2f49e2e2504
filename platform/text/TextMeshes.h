#pragma once
// 3D texts in the picture: a draw source that rasterises every enabled TextMesh of the scene
// (and its outline ring) into world quads of the scene's draw list, each frame the renderer
// draws. It also trims the text cache once per such frame. The window backend attaches it
// when it opens; without it a scene's 3D texts are not drawn.
#include "platform/core/Scene.h"

namespace ct::text {

void attachTextMeshes(Scene& scene);

} // namespace ct::text
