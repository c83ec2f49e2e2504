#pragma once
// The kitchen's drag rules, which every draggable kitchen thing and the kitchen autoplayer share:
// how a drag starts (the pick), how it ends (the pointer release), where the dragged thing sits
// (the pointer follow position), and the steps the dispensers and the carried items repeat.
// The in-hand flag they all test is IngredientsController::itemIsInHand.
#include "platform/audio/Audio.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"

#include <functional>
#include <optional>
#include <string_view>

namespace ct {

class Component;
class CustomerController;
class Input;
class Scene;
class SceneObject;

class KitchenDrag {
public:
    static constexpr float kDragDepth = -0.5f;

    struct DragStart {
        Vec2 screen;
        bool byMouse = false; // the primary button went down this frame (no moving touch)
    };
    // Where a drag may start this frame: the first touch while it moves, else the mouse on the
    // frame its primary button goes down.
    static std::optional<DragStart> dragStartPoint(const Input& input);
    // True when the first collider under `screen` belongs to an object with `tag` and with the
    // same name as `picker`.
    static bool picks(const SceneObject& picker, std::string_view tag, Vec2 screen);
    static bool dragStartPick(const SceneObject& picker, std::string_view tag);
    // No finger is down and the primary mouse button is not held. A touch in its ended phase is
    // still listed for the frame in which the finger lifts, but it is no longer down: the release
    // is seen in that very frame, so a press in the next frame starts a new drag.
    static bool pointerReleased(const Input& input);
    // The world point under the mouse at depth kDragDepth; nullopt without a main camera.
    // For the kitchen's camera, which looks straight along +z, this is the camera's screen-to-
    // world conversion with z replaced; for any other camera it stays under the pointer.
    static std::optional<Vec3> pointerFollowPosition(Scene& scene);
    // Puts `carried` at the pointer follow position (nothing without a main camera).
    static void followPointer(SceneObject& carried);

    // Picks up a waiting item again (cooked or burned piece, processed side item): true, with the
    // in-hand flag set, when a drag starts on it this frame.
    static bool pickUp(SceneObject& item, std::string_view tag);
    // A raw item dropped at its machine (grill or coffee maker): true when it lands there, that is
    // when the machine is free and the item strictly within `radius`; otherwise the item is
    // destroyed. A busy machine, or one the item lands in, gets its idle tint back. `isFinished`
    // (the item's first drop is handled) is set unless the machine was busy.
    static bool dropInto(SceneObject& item, SceneObject* machine, bool machineFree, float radius, bool& isFinished);
    // Tells a dispenser's new item its id and whether it is raw; logs a template without a mover.
    template <class Mover>
    static void passOn(SceneObject& item, std::string_view templ, int Mover::*id, int value, bool raw) {
        if (auto* mover = item.getComponent<Mover>()) {
            mover->*id = value;
            mover->needsProcess = raw;
        } else {
            logMissingMover(item, templ);
        }
    }

    // An awaitable for a carry routine of `carried`: each frame, this one first, while
    // `carrying()` holds, the object follows the pointer, then `eachFrame` runs; it is over at the
    // pointer release or once `carrying()` fails (test it again after the wait to tell which).
    static WaitUntil carry(SceneObject& carried, std::function<bool()> carrying, std::function<void()> eachFrame = {});

    // What a dispenser does once it has made an item: the pick sound, the in-hand flag, and
    // `canCreate` off for `delayTime` scaled seconds (a routine of `dispenser`, which owns the flag).
    static void handOut(Component& dispenser, bool& canCreate, float delayTime, const AudioClipPtr& pick);

    // The last customer, in tag-lookup order, whose `close` flag is set; nullptr if none. A carried
    // plate, side item or candy goes to that one.
    static CustomerController* lastCloseCustomer(Scene& scene, bool CustomerController::*close);
    // The distance from `obj` to `item`; infinite without `obj`.
    static float distanceTo(const SceneObject* obj, const SceneObject& item);
    // While something is in hand: `to` turns grey when `item` is within `reach` of it, else white.
    static void tintTarget(SceneObject* to, const SceneObject& item, float reach);
    // Gives the object's mesh renderer the colour (nothing without one).
    static void setColor(SceneObject* obj, Color c);
    // Plays `clip` on the object's audio source unless the source is busy.
    static void playSfx(SceneObject& obj, const AudioClipPtr& clip);

    static void logMissingMover(SceneObject& item, std::string_view templ);

    // A press that may turn out to be a tap: a press and release that stay within kTapSlop pixels
    // of the press point and last at most kTapSeconds of real time. The item made or picked up by
    // the press keeps one; the drag rules do not look at it. A tap then sends the item where a
    // drop would put it, when the setting "tapToPlace" (1 by default) allows it.
    class TapWatch {
    public:
        static constexpr double kTapSeconds = 0.3;
        static constexpr float kTapSlop = 16.0f;
        // Starts watching at the current pointer position, on the press's frame. `from` is the
        // dispenser that made the item (none for an item picked up again).
        void begin(Scene& scene, SceneObject* from = nullptr);
        SceneObject* from() const { return m_from.get(); }
        // Each frame while the item follows the pointer: how far it has gone from the press point.
        void track(Scene& scene);
        // At the release: the press was a tap and taps place items. Answers once, then stops.
        bool tapped(Scene& scene);
        bool watching() const { return m_on; }

    private:
        Weak<SceneObject> m_from;
        Vec2 m_start;
        double m_startTime = 0;
        float m_travelled = 0;
        bool m_on = false;
    };
    // The one customer waiting for `want` (seated, not leaving, not served it yet), by the
    // customer's side-item index; nullptr when none or several are. A tapped drink goes to it.
    static CustomerController* soleAskerForSideItem(Scene& scene, int want);
    // The one seated customer whose patience is at half or below (the impatient look); nullptr when
    // none or several are. A tapped candy goes to it.
    static CustomerController* soleImpatientCustomer(Scene& scene);

    static constexpr Color kInReach{0.5f, 0.5f, 0.5f, 1};
    static constexpr Color kIdle{1, 1, 1, 1};
};

} // namespace ct
