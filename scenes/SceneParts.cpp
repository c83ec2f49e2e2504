#include "scenes/SceneParts.h"

#include "platform/core/Scene.h"

namespace ct::parts {

SceneObject& part(SceneObject& parent, const std::string& name, MeshKind mesh, Material mat, Vec3 offset, Vec3 size,
                  Vec3 euler) {
    SceneObject& o = parent.scene().createObject(name, &parent);
    Vec3 ps = parent.transform().lossyScale();
    o.transform().localPosition = {offset.x / ps.x, offset.y / ps.y, offset.z / ps.z};
    o.transform().localScale = {size.x / ps.x, size.y / ps.y, size.z / ps.z};
    o.transform().setLocalEulerAngles(euler);
    o.addComponent<MeshRenderer>(mesh, std::move(mat));
    return o;
}

SceneObject* station(SceneObject& root, const std::string& name) {
    Transform* t = root.transform().find(name);
    if (!t) root.scene().log().errorf("Kitchen station \"{}\" is missing under \"{}\"", name, root.name());
    return t ? &t->object() : nullptr;
}

} // namespace ct::parts
