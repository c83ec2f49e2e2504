/*
 * Decides once, at its start, whether a career level button is locked, and sets its collider,
 * label, material and stars to match. The decision uses the progress CareerMapManager loads in its
 * onCreated, so the map must exist first. Turning the collider off is what keeps the map's tap
 * pick from landing on a locked level.
 */
#include "kitchen_frontend/CareerLevelSetup.h"

#include "kitchen/HeartBeatAnimationEffect.h"
#include "kitchen_frontend/CareerMapManager.h"
#include "platform/core/Scene.h"
#include "platform/physics/Physics.h"
#include "shell/GameKeys.h"

#include <fmt/format.h>

namespace ct {

namespace {
void setText(Weak<SceneObject>& o, const std::string& text) {
    if (SceneObject* obj = o.get())
        if (auto* t = obj->getComponent<TextMesh>()) t->text = text;
}
// The limits are strict: exactly 60 s left gives two stars, exactly 30 gives one, and 0 gives
// none.
int starsFor(float secondsLeft) {
    if (secondsLeft > 60) return 3;
    if (secondsLeft > 30) return 2;
    if (secondsLeft > 0) return 1;
    return 0;
}
} // namespace

void CareerLevelSetup::onStarted() {
    auto* collider = object().getComponent<BoxCollider>();
    auto* look = object().getComponent<MeshRenderer>();
    auto* pulse = object().getComponent<HeartBeatAnimationEffect>();
    SceneObject* starsGo = levelStarsGo.get();
    auto* starsLook = starsGo ? starsGo->getComponent<MeshRenderer>() : nullptr;
    // Widened: a level id of the int limit must not wrap to a lock that never opens.
    const long long advance = CareerMapManager::userLevelAdvance;

    // With a progress of 3, levels 1 to 4 are open and level 5 is locked, because 3 < 4.
    m_locked = advance < static_cast<long long>(levelID) - 1;
    if (m_locked) {
        const Color faded(1, 1, 1, 0.5f);
        if (collider) collider->setEnabled(false);
        setText(label, "Locked");
        if (look) look->material.color = faded;
        if (starsLook) {
            // The material is replaced before it is faded; the other way round the new one would
            // discard the colour.
            starsLook->material = starMats[0];
            starsLook->material.color = faded;
        }
        if (pulse) pulse->setEnabled(false);
        m_stars = 0;
        return;
    }
    if (collider) collider->setEnabled(true);
    setText(label, std::to_string(levelID));
    if (look) look->material.color = Color(1, 1, 1, 1);
    // A level without a saved time falls back to the full available time, which leaves 0 and no
    // stars. With 300 available and 250 saved, 50 remain: two stars.
    levelSavedTime = GameKeys::of(scene()).getFloat(fmt::format("Level-{}", levelID), static_cast<float>(careerAvailableTime));
    timeDifference = static_cast<float>(careerAvailableTime) - levelSavedTime;
    m_stars = starsFor(timeDifference);
    if (starsLook) starsLook->material = starMats[static_cast<size_t>(m_stars)];
    if (pulse && levelID == advance + 1) pulse->setEnabled(true);
}

} // namespace ct
