#pragma once
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace ct {

class Camera;

// A 2D drag prop's picker. While the pointer is held it drags whatever prop tagged "move" or
// "move1" lies under the pointer (any prop, not only its own object), enlarged to 1.2; on release
// the held prop gets scale 1 back and, for a = 1 or 2, the component's own object returns to the
// start position kept in the scene's manager (slot a).
class ingredient final : public Component {
public:
    bool draggingItem = false;
    Weak<SceneObject> draggedObject;
    Vec2 touchOffset;
    Weak<Camera> cam;
    Vec3 startpos;
    int a = 0;

protected:
    void onStarted() override;
    void onUpdate() override;

private:
    bool pointerHeld() const;
    Vec2 pointerWorld() const;
    void dragOrPick();
    void dropItem();
};

// The scene's two remembered start positions of the drag props (slots 1 and 2).
class manager final : public Component {
public:
    Vec3 x;
    Vec3 y;
};

// The tray's 2D trigger: a prop tagged "move" dropped on it stops drawing and the prepared
// object is shown instead. Acts only while its own object is tagged "tray".
class trayscript final : public Component {
public:
    Weak<SceneObject> objects;
    void onTriggerEnter2D(Collider2D& other) override;
};

} // namespace ct
