#include "app/WaiterAutoplayer.h"

#include "app/KitchenAutoplayer.h"
#include "platform/input/Input.h"
#include "platform/nav/Navigation.h"
#include "platform/ui/Ui.h"
#include "waiter/Game_MainManager.h"
#include "waiter/ThirdPersonCharacter.h"
#include "waiter/playerController.h"

#include <algorithm>
#include <limits>

namespace ct {

namespace {
constexpr float kArrive = 0.2f;   // metres from a zone's centre: well inside its trigger
constexpr int kStuckFrames = 100; // frames without progress before the path is planned again
constexpr int kAfterTap = 3;      // the release is seen a frame later, then the game answers
constexpr double kEndGrace = 1.0; // seconds

float flatDistance(Vec3 a, Vec3 b) { return Vec2::distance({a.x, a.z}, {b.x, b.z}); }
bool shown(const Weak<SceneObject>& o) {
    SceneObject* s = o.get();
    return s && s->activeInHierarchy();
}
} // namespace

void WaiterAutoplayer::onCreated() {
    m_level = scene().findObjectOfType<Game_MainManager>();
    m_dining = scene().findObjectOfType<playerController>();
    m_waiter = scene().findWithTag("Player");
}

void WaiterAutoplayer::onDestroyed() {
    Input::of(scene()).virtualAxes = {};
    cook(false);
}

bool WaiterAutoplayer::levelEnded() const {
    Game_MainManager* l = m_level.get();
    return !l || l->endedWith() != 0;
}

bool WaiterAutoplayer::finished() const {
    return levelEnded() && m_endedAt >= 0 && time().unscaledTime - m_endedAt >= kEndGrace;
}

void WaiterAutoplayer::cook(bool on) {
    if (on && !m_cook.get()) {
        SceneObject& o = scene().createObject("KitchenAutoplayer");
        o.addComponent<KitchenAutoplayer>();
        m_cook = &o;
        ++m_tally.kitchenVisits;
        log().info("Autoplay: cooking in the kitchen");
    } else if (!on && m_cook.get()) {
        scene().destroy(m_cook.get());
        m_cook = {};
    }
}

bool WaiterAutoplayer::tapShown(const std::string& uiName) {
    auto p = ui::clickPoint(scene(), uiName);
    if (!p) return false;
    Input& in = Input::of(scene());
    in.mousePosition = *p;
    in.mouseButtonDown(0);
    in.touchDown(0, *p);
    m_pointerDown = true;
    ++m_tally.taps;
    return true;
}

void WaiterAutoplayer::stand() {
    Input::of(scene()).virtualAxes = {};
    m_goal = {};
    m_path.clear();
}

// The zone a player would head for: the one shown, the level's end last of all.
SceneObject* WaiterAutoplayer::goal() const {
    playerController* pc = m_dining.get();
    SceneObject* w = m_waiter.get();
    if (!pc || !w) return nullptr;
    if (shown(pc->counterPoint)) return pc->counterPoint.get();
    if (shown(pc->backPoint)) return pc->backPoint.get();
    // Of the drop zones still open, the nearest first.
    SceneObject* best = nullptr;
    float bestD = std::numeric_limits<float>::max();
    for (const auto& d : pc->drop)
        if (shown(d)) {
            float dist = flatDistance(w->transform().position(), d.get()->transform().position());
            if (dist < bestD) bestD = dist, best = d.get();
        }
    if (best) return best;
    for (const auto& p : pc->points)
        if (shown(p)) return p.get();
    return nullptr;
}

void WaiterAutoplayer::walkTo(SceneObject& target) {
    SceneObject* w = m_waiter.get();
    if (!w) return;
    Vec3 pos = w->transform().position();
    Vec3 goalPos = target.transform().position();
    if (m_goal.get() != &target || m_path.empty() || m_stuck > kStuckFrames) {
        m_goal = &target;
        auto path = nav::findPath(scene(), pos, goalPos);
        m_path = path ? std::move(*path) : std::vector<Vec3>{goalPos};
        m_corner = 0;
        m_best = flatDistance(pos, goalPos);
        m_stuck = 0;
    }
    if (flatDistance(pos, goalPos) <= kArrive) {
        Input::of(scene()).virtualAxes = {};
        return;
    }
    while (m_corner + 1 < m_path.size() && flatDistance(pos, m_path[m_corner]) <= kArrive) ++m_corner;
    Vec3 next = m_corner < m_path.size() ? m_path[m_corner] : goalPos;
    if (m_corner + 1 >= m_path.size()) next = goalPos;
    Input::of(scene()).virtualAxes = ThirdPersonCharacter::steer(*w, next - pos);
    float d = flatDistance(pos, goalPos);
    if (d + 0.01f < m_best) {
        m_best = d;
        m_stuck = 0;
    } else {
        ++m_stuck;
    }
}

void WaiterAutoplayer::feed() {
    Input& in = Input::of(scene());
    if (m_pointerDown) {
        in.mouseButtonUp(0);
        in.touchUp(0, in.mousePosition);
        m_pointerDown = false;
        m_waitFrames = kAfterTap;
        return;
    }
    Game_MainManager* level = m_level.get();
    if (!level) return;
    if (levelEnded()) {
        if (m_endedAt < 0) {
            m_endedAt = time().unscaledTime;
            log().infof("Autoplay: the waiter level has ended ({} zones reached, {} taps, {} kitchen visits)",
                        m_tally.zonesReached, m_tally.taps, m_tally.kitchenVisits);
        }
        stand();
        cook(false);
        return;
    }
    if (m_waitFrames > 0) {
        --m_waitFrames;
        return;
    }
    // The start board and the pause panel are asked for by their handles: looking a button up by
    // name walks the whole scene, too dear for every frame.
    if (shown(level->startboard) && tapShown("StartBoardDone")) return;
    if (shown(level->pasuepanel) && tapShown("ResumeButton")) return;

    if (!shown(level->scene1)) {
        // The kitchen half: its own player cooks once the kitchen is up.
        stand();
        if (level->scn_check) cook(true);
        return;
    }
    cook(false);

    playerController* pc = m_dining.get();
    if (!pc) return;
    // A zone that shows a button: tap it (standing still).
    if (shown(pc->pickupBtn) && tapShown("PickupButton")) return stand();
    for (const auto& b : pc->dropBtns)
        if (shown(b) && tapShown(b.get()->name())) return stand();
    if (shown(pc->dropTrayBtn) && tapShown("DropTrayButton")) return stand();

    SceneObject* g = goal();
    if (!g) return stand();
    if (m_goal.get() != g) ++m_tally.zonesReached;
    walkTo(*g);
}

} // namespace ct
