#pragma once
// An ingredient dispenser: a press on it makes one piece that follows the pointer. Ready pieces
// go to the plate, raw ones to the grill first. The class also owns the kitchen's drag rules,
// which every draggable kitchen thing shares: how a drag starts (the pick), how it ends (the
// pointer release) and where the dragged thing sits (the pointer follow position).
#include "platform/audio/Audio.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ct {

class Input;

class IngredientsController final : public Component {
public:
    // A kitchen item is being dragged. Set by whatever starts a drag; cleared only by the
    // dispensers, in their per-frame step of a frame with the pointer released.
    static inline bool itemIsInHand = false;

    std::vector<std::string> ingredientsArray; // piece templates; entry factoryID - 1 is ours
    int factoryID = 0;                         // ingredient id, counted from 1
    bool needsProcess = false;                 // raw pieces that cook on the grill first
    float delayTime = 1.0f;                    // cool-down after each piece, scaled seconds
    bool canCreate = true;
    AudioClipPtr itemPick;

    void managePlayerDrag();
    void createIngredient();
    void createRawIngredient();
    // Gives the clip to the object's audio source; starts it only if the source is silent.
    void playSfx(const AudioClipPtr& clip);

    static void resetStatics() { itemIsInHand = false; }

    // --- the kitchen's drag rules ---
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
    // No touch is present and the primary mouse button is not held.
    static bool pointerReleased(const Input& input);
    // The world point under the mouse at depth kDragDepth; nullopt without a main camera.
    // For the kitchen's camera, which looks straight along +z, this is the camera's screen-to-
    // world conversion with z replaced; for any other camera it stays under the pointer.
    static std::optional<Vec3> pointerFollowPosition(Scene& scene);

protected:
    void onCreated() override;
    void onUpdate() override;

private:
    Routine reactivate();
    SceneObject* spawnPiece(bool raw);
};

} // namespace ct
