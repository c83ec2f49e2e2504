#pragma once
// Screen-space UI: canvases of anchored rectangles holding images, texts, buttons, sliders and
// scroll views, and the event system that routes the pointer to them.
//
// Layout. A Canvas on a root object spans the screen in canvas units: its reference resolution
// scaled to fit (pixels per unit = min(screen w / ref w, screen h / ref h)), so a 1280 x 720
// layout keeps its proportions on any window and stretches along the longer side. Under it every
// object with an Element is a rectangle placed in its nearest ancestor Element (or the canvas):
// the anchors are fractions of the parent, the pivot a fraction of the element itself,
// `anchoredPosition` moves the pivot from the anchors' reference point and `sizeDelta` is the
// size beyond the anchors' span. Canvas units, like screen pixels, have the origin at the lower
// left and y up. An object without an Element fills its parent's rectangle.
//
// Drawing order is the hierarchy: canvases by sortingOrder (then creation), parents before
// children, children in their order. The pointer hits the topmost graphic first.
//
// Events. The pointer is touch 0 when a touch is present, else the mouse with button 0. At the
// start of every frame (before the per-frame steps) the event system reads the input and sends,
// to the components of the object under the pointer that handle them:
//   press    pointer down on the nearest handler (PointerHandler) from the graphic hit upwards
//   drag     once the pointer has moved kDragThreshold pixels (at once for sliders), drag start,
//            moves and end go to the nearest DragHandler above the graphic pressed; a started
//            drag takes the click away from the pressed element
//   click    pointer up over the element pressed, with no drag between
// Inactive objects, disabled components and non-interactable controls get nothing. A press and
// release in the same frame is a click.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Result.h"
#include "platform/core/Scene.h"
#include "platform/render/DrawList.h"
#include "platform/render/Render.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ct::ui {

class Canvas;
class Element;

// Handlers bound to a control. A handler added with an owner is skipped once the owner is gone,
// so a screen may bind its own component's operations without unbinding them.
template <class... A>
class Signal {
public:
    void add(std::function<void(A...)> fn) { m_slots.push_back({std::move(fn), {}, false}); }
    void add(Component& owner, std::function<void(A...)> fn) { m_slots.push_back({std::move(fn), &owner, true}); }
    void clear() { m_slots.clear(); }
    size_t size() const { return m_slots.size(); }
    void invoke(A... args) {
        auto slots = m_slots; // a handler may add or clear handlers
        for (auto& s : slots)
            if (!s.owned || s.owner.get()) s.fn(args...);
    }

private:
    struct Slot {
        std::function<void(A...)> fn;
        Weak<Component> owner;
        bool owned;
    };
    std::vector<Slot> m_slots;
};

struct PointerEvent {
    Vec2 position;      // screen pixels
    Vec2 pressPosition; // where the pointer went down
    Vec2 delta;         // screen pixels moved since the last event of this press
};

// Mixed into a component to hear about presses on its object.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void onPointerDown(const PointerEvent&) {}
    virtual void onPointerUp(const PointerEvent&) {}
    virtual void onPointerClick(const PointerEvent&) {}
};

// Mixed into a component to hear about drags on its object. Every DragHandler on the dragged
// object hears each notification, in component order.
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void onBeginDrag(const PointerEvent&) {}
    virtual void onDrag(const PointerEvent&) {}
    virtual void onEndDrag(const PointerEvent&) {}
    // True: the drag starts with the press, with no threshold (a slider follows the pointer at once).
    virtual bool dragsAtOnce() const { return false; }
};

class Canvas final : public Component {
public:
    Vec2 referenceResolution{1280, 720};
    int sortingOrder = 0;

    float scaleFactor() const; // screen pixels per canvas unit
    Vec2 size() const;         // canvas units

protected:
    void onCreated() override; // makes sure the scene has its event system
};

class Element final : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;
    Vec2 sizeDelta{100, 100};

    // Anchors and pivot at one point of the parent (0,0 lower left .. 1,1 upper right); the pivot
    // sits `offset` from it and the element is `size` large.
    Element& place(Vec2 anchor, Vec2 offset, Vec2 size);
    // Anchors at the parent's corners, inset by the margins (canvas units).
    Element& stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

    // This rectangle in its parent's space (origin at the parent's lower-left corner).
    Rect localRect() const;
    Rect canvasRect() const; // canvas units from the canvas's lower-left corner
    Rect screenRect() const; // pixels
    Vec2 size() const { return {localRect().width, localRect().height}; }
    Canvas* canvas() const;
};

// Something drawn in an element's rectangle.
class Graphic : public Component {
public:
    Color color = Color::white();
    bool raycastTarget = true; // the pointer can hit it
};

class Image final : public Graphic {
public:
    TexturePtr sprite; // none: a plain colour
    bool preserveAspect = false;
    float cornerRadius = 0;        // canvas units; rounded corners
    Color shadow = Color::clear(); // a soft drop shadow below the image when a > 0
    // Sizes the element to the sprite's natural size in pixels (canvas units).
    void setNativeSize();
};

class Text final : public Graphic {
public:
    Text() { raycastTarget = false; }
    std::string text;
    float fontSize = 32; // canvas units
    bool bold = false;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;               // break lines at the element's width
    Color outline = Color::clear(); // a > 0: an outline ring of outlineWidth
    float outlineWidth = 2;
    Color shadow = Color::clear(); // a > 0: a shadow 2 units down-right
};

// Presses on its object (hit through any of its graphics) call onClick. Tints the Image on the
// same object while pressed or not interactable.
class Button final : public Component, public PointerHandler {
public:
    bool interactable = true;
    Signal<> onClick;
    Color pressedTint = Color(0.82f, 0.82f, 0.82f, 1);
    Color disabledTint = Color(0.75f, 0.75f, 0.75f, 0.55f);

    bool pressed() const { return m_pressed; }
    Color currentTint() const;

    void onPointerDown(const PointerEvent&) override;
    void onPointerUp(const PointerEvent&) override;
    void onPointerClick(const PointerEvent&) override;

protected:
    void onDisabled() override { m_pressed = false; }

private:
    bool m_pressed = false;
};

// A horizontal value bar, left (minValue) to right (maxValue), drawn by itself as a track, a
// fill and a round handle that the pointer drags; a press on the track jumps there.
class Slider final : public Graphic, public PointerHandler, public DragHandler {
public:
    Slider();
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = true;
    Signal<float> onValueChanged; // after every change, by the pointer or by setValue
    Color trackColor = Color::rgb(0xdfe3ea);
    Color fillColor = Color::rgb(0x3fae6a);
    Color handleColor = Color::white();

    float value() const { return m_value; }
    // Clamped to [minValue, maxValue] (rounded when wholeNumbers); notifies when it changed.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    float normalizedValue() const;
    void setNormalizedValue(float t) { setValue(minValue + (maxValue - minValue) * clamp01(t)); }

    void onPointerDown(const PointerEvent& e) override;
    void onBeginDrag(const PointerEvent& e) override { onPointerDown(e); }
    void onDrag(const PointerEvent& e) override { onPointerDown(e); }
    bool dragsAtOnce() const override { return true; }

private:
    float clampValue(float v) const;
    float m_value = 0;
};

enum class MovementType { Unrestricted, Elastic, Clamped };

// Scrolls its `content` element inside its own rectangle (the viewport, which clips what is
// drawn and hit), following drags and gliding on with inertia after the release. Runs its motion
// in the late per-frame step on unscaled time. Drag notifications go to every DragHandler on the
// object (this one first when it was added first) and to the listeners below.
class ScrollView final : public Component, public DragHandler {
public:
    Weak<Element> content;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f; // seconds to spring back inside
    bool inertia = true;
    float decelerationRate = 0.135f; // velocity kept after one second
    bool clipContent = true;
    Vec2 velocity; // canvas units per second; writable (a pager zeroes it)
    Signal<const PointerEvent&> onBeginDragListeners, onDragListeners, onEndDragListeners;
    Signal<Vec2> onValueChanged; // the content moved (its anchoredPosition)

    bool dragging() const { return m_dragging; }
    Element* contentElement() const { return content.get(); }
    // 0..1 on each axis across the scrollable range (0 = left / bottom).
    Vec2 normalizedPosition() const;
    void setNormalizedPosition(Vec2 p);
    void stopMovement() { velocity = {}; }

    void onBeginDrag(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;
    void onEndDrag(const PointerEvent& e) override;

protected:
    void onLateUpdate() override;
    void onDisabled() override {
        m_dragging = false;
        velocity = {};
    }

private:
    Vec2 boundsOffset(Vec2 delta) const; // what would bring the content back inside
    void setContentPosition(Vec2 p);
    Vec2 m_pointerStart;
    Vec2 m_contentStart;
    Vec2 m_prevPosition;
    bool m_dragging = false;
    bool m_havePrev = false;
};

// --- the event system (a scene service; made when the first canvas is created) ---
// It is also the draw source of the canvases: each frame the renderer draws, it adds
// buildDrawList(scene) to the scene's draw list.
class EventSystem final : public Service, public DrawSource {
public:
    static constexpr float kDragThreshold = 10; // pixels
    explicit EventSystem(Scene& scene);
    void onTriggerPhase() override;
    void addDrawItems(DrawList& list) override;

    // The topmost raycast-target graphic under a screen point, if any.
    Graphic* hit(Vec2 screen) const;
    SceneObject* pressedObject() const { return m_press.get(); }
    bool dragging() const { return m_dragging; }
    bool enabled = true;

private:
    void down(Vec2 pos);
    void drag(Vec2 pos);
    void up(Vec2 pos);

    Scene& m_scene;
    Weak<SceneObject> m_press;
    Weak<SceneObject> m_drag;
    Vec2 m_pressPos;
    Vec2 m_lastPos;
    bool m_down = false;
    bool m_dragging = false;
    bool m_clickEligible = false;
};

// --- drawing: what the renderer draws, also usable headless ---
// Every quad of every active canvas in drawing order; texts are rasterised here.
std::vector<DrawQuad> buildDrawList(Scene& scene);

// --- for play scripts and tests ---
// Screen point of the centre of an element, or nullopt when it is not active in the hierarchy
// or not under an active canvas.
std::optional<Vec2> screenCenterOf(SceneObject& obj);
// Centre of the first object named `name` that is a UI element shown on a canvas; otherwise an
// error "no UI element named X" or "UI element X is hidden".
Result<Vec2> clickPoint(Scene& scene, std::string_view name);
// The text a UI Text on the object shows.
std::optional<std::string> textOf(SceneObject& obj);

// --- building screens in code ---
SceneObject& makeCanvas(Scene& scene, std::string name, Vec2 referenceResolution = {1280, 720}, int sortingOrder = 0);
// An empty element; a panel, a group, a page.
Element& makeElement(SceneObject& parent, std::string name, Vec2 anchor, Vec2 offset, Vec2 size);
Image& makeImage(SceneObject& parent, std::string name, Vec2 anchor, Vec2 offset, Vec2 size, Color color,
                 TexturePtr sprite = {});
Text& makeText(SceneObject& parent, std::string name, Vec2 anchor, Vec2 offset, Vec2 size, std::string text,
               float fontSize = 32, Color color = Color::rgb(0x2b2d42));
// A rounded image with a bold label child named "Label".
Button& makeButton(SceneObject& parent, std::string name, Vec2 anchor, Vec2 offset, Vec2 size, std::string label,
                   Color color = Color::rgb(0xf4a259), Color labelColor = Color::white());
Slider& makeSlider(SceneObject& parent, std::string name, Vec2 anchor, Vec2 offset, Vec2 size, float value = 0);
// A clipping viewport with a child element named "Content" (anchored at the viewport's upper
// left, pivot upper left) of the given size.
ScrollView& makeScrollView(SceneObject& parent, std::string name, Vec2 anchor, Vec2 offset, Vec2 size, Vec2 contentSize,
                           bool horizontal, bool vertical);

} // namespace ct::ui
