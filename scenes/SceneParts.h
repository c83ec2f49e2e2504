#pragma once
// Small building blocks shared by the scene builders.
#include "platform/core/SceneObject.h"
#include "platform/render/Render.h"

#include <string>

namespace ct::parts {

// A look (mesh renderer) under `parent`, placed and sized in world units whatever the parent's
// scale: offsets and sizes are divided by the parent's world scale. Parents are unrotated or
// turned about y only.
SceneObject& part(SceneObject& parent, const std::string& name, MeshKind mesh, Material mat, Vec3 offset, Vec3 size,
                  Vec3 euler = {});

// The object's component of type T, added when it has none.
template <class T>
T& ensure(SceneObject& obj) {
    if (auto* c = obj.getComponent<T>()) return *c;
    return obj.addComponent<T>();
}

// A named station somewhere under the kitchen's root; logs and answers nullptr when it is missing.
SceneObject* station(SceneObject& root, const std::string& name);

} // namespace ct::parts
