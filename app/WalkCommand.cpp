#include "app/WalkCommand.h"

#include "platform/backend/Backend.h"
#include "platform/input/Input.h"
#include "platform/nav/Navigation.h"
#include "platform/scene/SceneList.h"
#include "waiter/ThirdPersonCharacter.h"

namespace ct {

namespace {
constexpr float kArrive = 0.35f;    // metres from the goal (on the floor plane) that count as there
constexpr double kTimeLimit = 60.0; // unscaled seconds
constexpr int kStuckFrames = 150;   // frames without progress before the path is asked again

float flatDistance(Vec3 a, Vec3 b) { return Vec2::distance({a.x, a.z}, {b.x, b.z}); }
} // namespace

Result<> walkPlayerTo(Backend& host, SceneObject& target) {
    Scene& scene = host.scene();
    SceneObject* player = scene.findWithTag("Player");
    if (!player) {
        return Error{"walk needs an active object tagged \"Player\""};
    }
    Weak<SceneObject> playerRef(player), targetRef(&target);
    Vec3 goal = target.transform().position();
    auto path = nav::findPath(scene, player->transform().position(), goal);
    if (!path) {
        return Error{"walk needs a navigation mesh in scene \"" + SceneList::of(scene).activeName() + "\""};
    }
    Input& in = Input::of(scene);
    double start = scene.time().unscaledTime;
    size_t corner = 0;
    float best = flatDistance(player->transform().position(), goal);
    int stuck = 0;
    bool arrived = false;
    const std::string sceneName = SceneList::of(scene).activeName();
    while (scene.time().unscaledTime - start < kTimeLimit) {
        SceneObject* p = playerRef.get();
        if (!p || !p->activeInHierarchy()) {
            in.virtualAxes = {};
            // A zone on the way may end the level (the counter): the walk is over with its scene.
            if (SceneList::of(scene).activeName() != sceneName) return {};
            return Error{"the object tagged \"Player\" went away during walk"};
        }
        Vec3 pos = p->transform().position();
        if (flatDistance(pos, goal) <= kArrive) {
            arrived = true;
            break;
        }
        while (corner + 1 < path->size() && flatDistance(pos, (*path)[corner]) <= kArrive) ++corner;
        Vec3 next = corner < path->size() ? (*path)[corner] : goal;
        in.virtualAxes = ThirdPersonCharacter::steer(*p, next - pos);
        host.frame();
        p = playerRef.get(); // the frame may have unloaded the scene
        if (!p) continue;
        float d = flatDistance(p->transform().position(), goal);
        if (d + 0.01f < best) {
            best = d;
            stuck = 0;
        } else if (++stuck > kStuckFrames) {
            // Pushed off the path (furniture, another walker): plan again from here.
            if (auto again = nav::findPath(scene, p->transform().position(), goal)) path = std::move(again);
            corner = 0;
            stuck = 0;
        }
    }
    in.virtualAxes = {};
    host.frame();
    if (!arrived) {
        return Error{"the waiter did not reach \"" +
                     (targetRef.get() ? targetRef.get()->name() : std::string("target")) + "\" within 60 s"};
    }
    return {};
}

} // namespace ct
