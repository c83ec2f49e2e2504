/*
 * Records each entry's built place at the start, then in the late step moves, scales and shows or
 * hides the entries whenever the camera's view changes. Entries and records are paired by index,
 * so an entry appended after the start is not laid out.
 */
#include "kitchen/ScreenFit.h"

#include "platform/core/Scene.h"
#include "platform/render/Camera.h"

namespace ct {

void ScreenFit::onStarted() {
    m_built.clear();
    for (const Entry& e : entries) {
        SceneObject* o = e.object.get();
        // An empty record for a missing object keeps the indices aligned.
        m_built.push_back(o ? Built{o->transform().localPosition, o->transform().localScale, o->transform().position().z}
                            : Built{});
    }
}

void ScreenFit::onLateUpdate() {
    Camera* cam = camera.get() ? camera.get() : Camera::main(scene());
    if (!cam) return;
    const float halfHeight = cam->orthographicHalfHeight();
    const float halfWidth = halfHeight * cam->aspect();
    const bool portrait = cam->aspect() < 1.0f;
    // With an unchanged view nothing is rewritten, so an object moved or hidden elsewhere stays
    // so.
    if (m_applied && portrait == m_portrait && halfHeight == m_halfHeight && halfWidth == m_halfWidth) return;
    m_applied = true;
    m_portrait = portrait;
    m_halfHeight = halfHeight;
    m_halfWidth = halfWidth;

    const Vec3 centre = cam->transform().position();
    for (size_t i = 0; i < entries.size() && i < m_built.size(); ++i) {
        const Entry& e = entries[i];
        SceneObject* o = e.object.get();
        if (!o) continue;
        Transform& t = o->transform();
        if (e.shown != Shown::Always) o->setActive((e.shown == Shown::PortraitOnly) == portrait);
        if (!portrait) {
            t.localPosition = m_built[i].position;
            t.localScale = m_built[i].scale;
            continue;
        }
        // With a half height of 5, a Top entry offset by -1 sits 4 above the camera's centre.
        const float edge = e.anchor == Anchor::Top ? halfHeight : e.anchor == Anchor::Bottom ? -halfHeight : 0.0f;
        t.setPosition({centre.x + e.portraitOffset.x, centre.y + edge + e.portraitOffset.y, m_built[i].worldZ});
        t.localScale = Vec3::scale(m_built[i].scale, e.portraitScale);
    }
}

} // namespace ct
