/*
 * Lays out, draws and feeds input to the canvas UI. Rectangles are worked out in canvas units from
 * the canvas downwards and multiplied by the canvas scale for drawing and hit testing. Both share
 * one tree walk, so the topmost raycast target under the pointer is the one that gets the press. A
 * press picks a pointer target and a drag target separately and keeps both until release; crossing
 * the drag threshold starts the drag and rules out the click. Scroll views follow the pointer in
 * their drag callbacks, and the late update then settles the content by spring or inertia.
 */
#include "platform/ui/Ui.h"

#include "platform/input/Input.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace ct::ui {

namespace {

Rect scaled(const Rect& r, float s) { return {r.x * s, r.y * s, r.width * s, r.height * s}; }

// An empty first clip means unlimited, so the second rectangle is taken whole. Two rectangles that
// do not meet give a width or height of zero, which buildDrawList takes as nothing to draw.
std::optional<Rect> intersect(const std::optional<Rect>& a, const Rect& b) {
    if (!a) return b;
    float x0 = std::max(a->x, b.x), y0 = std::max(a->y, b.y);
    float x1 = std::min(a->x + a->width, b.x + b.width), y1 = std::min(a->y + a->height, b.y + b.height);
    return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The anchors span a box inside the parent, sizeDelta is added to the size of that box, and
// anchoredPosition moves the pivot point. In an 800 by 600 parent at the origin, anchors and pivot
// (1, 0), offset (-20, 20) and size (100, 50) put the pivot at (780, 20) and give the rectangle
// (680, 20, 100, 50).
Rect placeIn(const Element& e, const Rect& parent) {
    Vec2 amin{parent.x + parent.width * e.anchorMin.x, parent.y + parent.height * e.anchorMin.y};
    Vec2 amax{parent.x + parent.width * e.anchorMax.x, parent.y + parent.height * e.anchorMax.y};
    Vec2 size = amax - amin + e.sizeDelta;
    Vec2 ref{amin.x + (amax.x - amin.x) * e.pivot.x, amin.y + (amax.y - amin.y) * e.pivot.y};
    Vec2 pivotAt = ref + e.anchoredPosition;
    return {pivotAt.x - size.x * e.pivot.x, pivotAt.y - size.y * e.pivot.y, size.x, size.y};
}

// Starts at the parent, so a root canvas does not count itself. A disabled canvas above still
// counts.
bool hasCanvasAncestor(SceneObject& o) {
    for (Transform* t = o.transform().parent(); t; t = t->parent())
        if (t->object().getComponent<Canvas>()) return true;
    return false;
}

// Overwrites the result while climbing, so the outermost canvas wins and its scale holds for
// everything nested below it.
Canvas* rootCanvasOf(SceneObject& o) {
    Canvas* found = nullptr;
    for (Transform* t = &o.transform(); t; t = t->parent())
        if (auto* c = t->object().getComponent<Canvas>()) found = c;
    return found;
}

// Rectangle of an object in canvas units, from its canvas down.
Rect canvasRectOf(SceneObject& o) {
    // Only an outermost canvas is an origin; a canvas inside another falls through and is placed
    // like any other object.
    if (auto* c = o.getComponent<Canvas>(); c && !hasCanvasAncestor(o)) {
        Vec2 s = c->size();
        return {0, 0, s.x, s.y};
    }
    // The recursion climbs to the canvas on every call, so a moved ancestor shows at once. An
    // object without an Element passes its parent's rectangle on, and a root without a canvas
    // starts from the screen.
    Rect parent;
    if (Transform* p = o.transform().parent()) {
        parent = canvasRectOf(p->object());
    } else {
        Screen& sc = o.scene().screen();
        parent = {0, 0, static_cast<float>(sc.width), static_cast<float>(sc.height)};
    }
    if (auto* e = o.getComponent<Element>()) return placeIn(*e, parent);
    return parent;
}

float scaleOf(SceneObject& o) {
    Canvas* c = rootCanvasOf(o);
    return c ? c->scaleFactor() : 1.0f;
}

Rect screenRectOf(SceneObject& o) { return scaled(canvasRectOf(o), scaleOf(o)); }

std::vector<Canvas*> rootCanvases(Scene& scene) {
    std::vector<Canvas*> out;
    for (Canvas* c : scene.findObjectsOfType<Canvas>())
        if (c->enabled() && !hasCanvasAncestor(c->object())) out.push_back(c);
    // Stable, so canvases with the same sortingOrder keep the order in which the scene listed
    // them.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

// Visits every active object of the active canvases in drawing order with its screen rectangle
// and the clip that applies to it.
template <class F>
void visit(SceneObject& o, const Rect& parentRect, float scale, const std::optional<Rect>& clip, F& f) {
    // Returning here leaves out the whole subtree, not just this object.
    if (!o.activeSelf() || o.isDestroyed()) return;
    Rect rect = parentRect;
    if (auto* e = o.getComponent<Element>()) rect = placeIn(*e, parentRect);
    Rect screen = scaled(rect, scale);
    f(o, screen, clip, scale);
    // The narrowed clip goes to the children only; the scroll view's own graphics have just been
    // visited with the outer one. Children are placed in the unscaled rectangle, since placeIn
    // works in canvas units.
    std::optional<Rect> childClip = clip;
    if (auto* sv = o.getComponent<ScrollView>(); sv && sv->enabled() && sv->clipContent)
        childClip = intersect(clip, screen);
    for (Transform* ch : o.transform().children()) visit(ch->object(), rect, scale, childClip, f);
}

template <class F>
void visitAll(Scene& scene, F&& f) {
    for (Canvas* c : rootCanvases(scene)) {
        Vec2 s = c->size();
        visit(c->object(), Rect{0, 0, s.x, s.y}, c->scaleFactor(), std::nullopt, f);
    }
}

// Climbs from the object itself towards the root and stops at the first one with an active,
// enabled handler of type H. This is how a press on a button's label reaches the button.
template <class H>
SceneObject* nearestWith(SceneObject* o) {
    for (; o; o = o->transform().parent() ? &o->transform().parent()->object() : nullptr)
        for (const auto& c : o->components())
            if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return o;
    return nullptr;
}

template <class H, class Call>
void sendTo(SceneObject* o, Call&& call) {
    if (!o || o->isDestroyed() || !o->activeInHierarchy()) return;
    // The pointers are copied first because a handler may add components and so disturb the list
    // being walked. The enabled state is read just before each call, so one handler can switch off
    // the next.
    std::vector<Component*> comps;
    for (const auto& c : o->components()) comps.push_back(c.get());
    for (Component* c : comps)
        if (auto* h = dynamic_cast<H*>(c); h && c->isActiveAndEnabled()) call(*h);
}

// Turns an overshoot into the distance shown, keeping its sign and growing ever more slowly
// towards viewSize. An overshoot of 200 in a view of 400 gives 400 * (1 - 1 / 1.275), about 86.
float rubber(float over, float viewSize) {
    if (viewSize <= 0) return 0;
    return (1 - (1 / ((std::fabs(over) * 0.55f / viewSize) + 1))) * viewSize * (over < 0 ? -1.0f : 1.0f);
}

Color mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

} // namespace

// --- Canvas and Element ---

float Canvas::scaleFactor() const {
    Screen& s = scene().screen();
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    // The smaller ratio wins, so the whole reference area fits on the screen. A 1600 by 720 screen
    // with an 800 by 600 reference gives min(2, 1.2) = 1.2.
    float f = std::min(static_cast<float>(s.width) / referenceResolution.x,
                       static_cast<float>(s.height) / referenceResolution.y);
    // A screen without area would give 0, and size() divides by this value.
    return f > 0 ? f : 1;
}

// The axis that did not decide the scale can come out larger than the reference: a 1600 by 720
// screen at scale 1.2 is about 1333 by 600 units.
Vec2 Canvas::size() const {
    Screen& s = scene().screen();
    float f = scaleFactor();
    return {static_cast<float>(s.width) / f, static_cast<float>(s.height) / f};
}

// The event system both delivers input and draws the canvases, so even a canvas that is never
// clicked needs it.
void Canvas::onCreated() { scene().service<EventSystem>(); }

// One point serves as both anchors and the pivot, so sizeDelta is the actual size, and anchor (1,
// 1) with no offset lines up the upper right corners of element and parent.
Element& Element::place(Vec2 anchor, Vec2 offset, Vec2 size) {
    anchorMin = anchorMax = pivot = anchor;
    anchoredPosition = offset;
    sizeDelta = size;
    return *this;
}

// The arguments are margins. With left 10 and right 30 in a parent 200 wide, the width is 200 - 40
// = 160 and the centre moves by -10 to 90, so the element runs from 10 to 170.
Element& Element::stretch(float left, float bottom, float right, float top) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    sizeDelta = {-(left + right), -(bottom + top)};
    anchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
    return *this;
}

// Giving the parent's box a zero origin makes the result relative to the parent's lower left
// corner.
Rect Element::localRect() const {
    Rect parent;
    if (Transform* p = object().transform().parent()) {
        Rect pr = canvasRectOf(p->object());
        parent = {0, 0, pr.width, pr.height};
    } else {
        Screen& sc = scene().screen();
        parent = {0, 0, static_cast<float>(sc.width), static_cast<float>(sc.height)};
    }
    return placeIn(*this, parent);
}

Rect Element::canvasRect() const { return canvasRectOf(object()); }
Rect Element::screenRect() const { return screenRectOf(object()); }
Canvas* Element::canvas() const { return rootCanvasOf(object()); }

void Image::setNativeSize() {
    if (!sprite) return;
    // sizeDelta is the size itself only while both anchors coincide; with stretched anchors it is
    // added to the span between them.
    if (auto* e = object().getComponent<Element>())
        e->sizeDelta = {static_cast<float>(sprite->width()), static_cast<float>(sprite->height())};
}

// --- Button ---

Color Button::currentTint() const {
    // addImage multiplies this into the image's colour, so white leaves the image as it is.
    if (!interactable) return disabledTint;
    return m_pressed ? pressedTint : Color::white();
}

void Button::onPointerDown(const PointerEvent&) {
    if (interactable) m_pressed = true;
}

// Does not look at interactable, so a button disabled during a press does not stay in its pressed
// look.
void Button::onPointerUp(const PointerEvent&) { m_pressed = false; }

void Button::onPointerClick(const PointerEvent&) {
    // Asked again here because the state may have changed since the press.
    if (interactable && isActiveAndEnabled()) onClick.invoke();
}

// --- Slider ---

Slider::Slider() { color = Color::white(); }

// Accepts a range given the wrong way round. NaN and both infinities become the lower bound first,
// as std::clamp would let a NaN through.
float Slider::clampValue(float v) const {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (!std::isfinite(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::setValue(float v) {
    float c = clampValue(v);
    // Compared after clamping and rounding, so a move within one whole step or beyond an end tells
    // listeners nothing. The value is stored before they are called, so they already read the new
    // one.
    if (c == m_value) return;
    m_value = c;
    onValueChanged.invoke(m_value);
}

void Slider::setValueWithoutNotify(float v) { m_value = clampValue(v); }

float Slider::normalizedValue() const {
    // Guards the division. A reversed range works too: from 10 to 0, the value 7.5 gives -2.5 /
    // -10 = 0.25.
    if (maxValue == minValue) return 0;
    return clamp01((m_value - minValue) / (maxValue - minValue));
}

void Slider::onPointerDown(const PointerEvent& e) {
    if (!interactable) return;
    Rect r = screenRectOf(object());
    // The handle's centre stays half a height away from both ends, as addSlider draws it. With x
    // 100, width 220 and height 20 the travel is 200, so a press at 210 gives 0.5.
    float d = r.height;
    float travel = r.width - d;
    if (travel <= 0) return;
    setNormalizedValue((e.position.x - (r.x + d * 0.5f)) / travel);
}

// --- ScrollView ---

Vec2 ScrollView::boundsOffset(Vec2 delta) const {
    // Finds the correction that brings the content, once moved by delta, back over the view, on
    // the axes that scroll. A left content edge at 30 in a view starting at 0 gives -30; content
    // that covers the view gives zero.
    Element* c = content.get();
    if (!c || movementType == MovementType::Unrestricted) return {};
    Rect view = canvasRectOf(object());
    Rect cr = c->canvasRect();
    Vec2 cmin{cr.x + delta.x, cr.y + delta.y}, cmax{cr.x + cr.width + delta.x, cr.y + cr.height + delta.y};
    // A content smaller than the view is treated as filling it, grown around its pivot.
    float ex = view.width - cr.width, ey = view.height - cr.height;
    // With pivot x 0 all the spare width goes to the right, so narrow content is held at the left
    // edge; with 0.5 it is held in the middle.
    if (ex > 0) {
        cmin.x -= ex * c->pivot.x;
        cmax.x += ex * (1 - c->pivot.x);
    }
    if (ey > 0) {
        cmin.y -= ey * c->pivot.y;
        cmax.y += ey * (1 - c->pivot.y);
    }
    Vec2 off;
    if (horizontal) {
        if (cmin.x > view.x) off.x = view.x - cmin.x;
        else if (cmax.x < view.x + view.width) off.x = view.x + view.width - cmax.x;
    }
    if (vertical) {
        if (cmin.y > view.y) off.y = view.y - cmin.y;
        else if (cmax.y < view.y + view.height) off.y = view.y + view.height - cmax.y;
    }
    return off;
}

void ScrollView::setContentPosition(Vec2 p) {
    Element* c = content.get();
    if (!c) return;
    // An axis that does not scroll keeps its place whatever the caller asks for, and an unchanged
    // position returns before listeners are told.
    if (!horizontal) p.x = c->anchoredPosition.x;
    if (!vertical) p.y = c->anchoredPosition.y;
    if (p == c->anchoredPosition) return;
    c->anchoredPosition = p;
    onValueChanged.invoke(p);
}

void ScrollView::onBeginDrag(const PointerEvent& e) {
    Element* c = content.get();
    if (!c) return;
    float s = scaleOf(object());
    // Pointer positions are pixels and content positions canvas units, hence the division. Both
    // starting points are kept because onDrag works from them instead of adding up deltas, so
    // rounding does not build up.
    m_pointerStart = e.position / s;
    m_contentStart = c->anchoredPosition;
    velocity = {};
    m_dragging = true;
    onBeginDragListeners.invoke(e);
}

void ScrollView::onDrag(const PointerEvent& e) {
    Element* c = content.get();
    if (!c || !m_dragging) return;
    float s = scaleOf(object());
    Vec2 pos = m_contentStart + (e.position / s - m_pointerStart);
    if (!horizontal) pos.x = c->anchoredPosition.x;
    if (!vertical) pos.y = c->anchoredPosition.y;
    // pos is absolute, while boundsOffset expects the move from where the content stands now.
    Vec2 off = boundsOffset(pos - c->anchoredPosition);
    pos += off;
    // pos now lies at the edge; taking the damped correction off again lets the content pass it a
    // little. With off.x at -200 in a view 400 wide it stands about 86 beyond.
    if (movementType == MovementType::Elastic) {
        Rect view = canvasRectOf(object());
        if (off.x != 0) pos.x -= rubber(off.x, view.width);
        if (off.y != 0) pos.y -= rubber(off.y, view.height);
    }
    setContentPosition(pos);
    onDragListeners.invoke(e);
}

void ScrollView::onEndDrag(const PointerEvent& e) {
    m_dragging = false;
    onEndDragListeners.invoke(e);
}

void ScrollView::onLateUpdate() {
    Element* c = content.get();
    float dt = time().unscaledDeltaTime;
    // Besides missing content this catches a frame in which no time passed, as the speed below is
    // divided by dt.
    if (!c || dt <= 0) return;
    Vec2 off = boundsOffset({});
    // During a drag onDrag alone sets the position; content at rest within its bounds needs no
    // work.
    if (!m_dragging && (off != Vec2{} || velocity != Vec2{})) {
        Vec2 pos = c->anchoredPosition;
        float* p[2] = {&pos.x, &pos.y};
        float* v[2] = {&velocity.x, &velocity.y};
        float o[2] = {off.x, off.y};
        bool on[2] = {horizontal, vertical};
        // Each axis settles by itself. Out of bounds the elastic spring takes precedence over
        // inertia; otherwise decelerationRate is the share of the speed left after one second, so
        // the slowdown does not depend on the frame rate.
        for (int axis = 0; axis < 2; ++axis) {
            if (!on[axis]) {
                *v[axis] = 0;
                continue;
            }
            if (movementType == MovementType::Elastic && o[axis] != 0) {
                float speed = *v[axis];
                *p[axis] = smoothDamp(*p[axis], *p[axis] + o[axis], speed, elasticity, dt);
                if (std::fabs(speed) < 1) speed = 0;
                *v[axis] = speed;
            } else if (inertia) {
                *v[axis] *= std::pow(decelerationRate, dt);
                // Decay alone would creep on for a long time, so below one unit a second the
                // content stops.
                if (std::fabs(*v[axis]) < 1) *v[axis] = 0;
                *p[axis] += *v[axis] * dt;
            } else {
                *v[axis] = 0;
            }
        }
        // Has to come before the content is moved, because boundsOffset measures from its present
        // place.
        if (movementType == MovementType::Clamped) pos += boundsOffset(pos - c->anchoredPosition);
        setContentPosition(pos);
    }
    if (m_dragging && inertia && m_havePrev) {
        // The speed kept for the release is smoothed from the movement actually made, edge
        // resistance included. At 60 frames a second each frame contributes about a sixth.
        Vec2 now = (c->anchoredPosition - m_prevPosition) / dt;
        velocity = Vec2::lerp(velocity, now, std::min(1.0f, dt * 10));
    }
    m_prevPosition = c->anchoredPosition;
    m_havePrev = true;
}

Vec2 ScrollView::normalizedPosition() const {
    Element* c = content.get();
    if (!c) return {};
    Rect view = canvasRectOf(object());
    Rect cr = c->canvasRect();
    // Content no larger than the view has no travel, so the answer is just 0 or 1. Otherwise 0 is
    // the left or lower end: a view of 400 at 0 over content of 1000 starting at -150 gives 150 /
    // 600 = 0.25.
    auto axis = [](float vmin, float vsize, float cmin, float csize) {
        if (csize <= vsize) return vmin > cmin ? 1.0f : 0.0f;
        return clamp01((vmin - cmin) / (csize - vsize));
    };
    return {axis(view.x, view.width, cr.x, cr.width), axis(view.y, view.height, cr.y, cr.height)};
}

void ScrollView::setNormalizedPosition(Vec2 n) {
    Element* c = content.get();
    if (!c) return;
    Rect view = canvasRectOf(object());
    Rect cr = c->canvasRect();
    Vec2 pos = c->anchoredPosition;
    // The content's lower-left corner moves one for one with its anchored position.
    if (cr.width > view.width) pos.x += view.x - clamp01(n.x) * (cr.width - view.width) - cr.x;
    if (cr.height > view.height) pos.y += view.y - clamp01(n.y) * (cr.height - view.height) - cr.y;
    // Leftover inertia would carry the content away from the position being set.
    velocity = {};
    setContentPosition(pos);
}

// --- event system ---

EventSystem::EventSystem(Scene& scene) : m_scene(scene) { DrawSources::of(scene).add(*this, draw_order::kCanvases); }

void EventSystem::addDrawItems(DrawList& list) {
    std::vector<DrawQuad> quads = buildDrawList(m_scene);
    list.screen.insert(list.screen.end(), std::make_move_iterator(quads.begin()), std::make_move_iterator(quads.end()));
}

Graphic* EventSystem::hit(Vec2 p) const {
    // The walk runs to its end and later matches overwrite earlier ones, which is what picks the
    // topmost graphic. The point must also lie within the clip, so content scrolled out of view is
    // not hit.
    Graphic* top = nullptr;
    auto f = [&](SceneObject& o, const Rect& screen, const std::optional<Rect>& clip, float) {
        if (!screen.contains(p) || (clip && !clip->contains(p))) return;
        for (const auto& c : o.components())
            if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->raycastTarget && g->enabled()) top = g;
    };
    visitAll(m_scene, f);
    return top;
}

void EventSystem::onTriggerPhase() {
    if (!enabled) return;
    Input& in = Input::of(m_scene);
    // While a touch exists its position is used instead of the mouse's, though either can start or
    // hold a press.
    const Touch* t = in.touchCount() > 0 ? &in.getTouch(0) : nullptr;
    Vec2 pos = t ? t->position : in.mousePosition;
    bool tEnded = t && (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled);
    bool pressed = in.getMouseButtonDown(0) || (t && t->phase == TouchPhase::Began);
    bool released = in.getMouseButtonUp(0) || tEnded;
    bool held = in.getMouseButton(0) || (t && !tEnded);

    // This order lets a press and release within one frame run through down, drag and up in turn.
    // A pointer that is no longer held counts as released, so a missed release does not leave the
    // press stuck.
    if (pressed && !m_down) down(pos);
    if (m_down) drag(pos);
    if (m_down && (released || !held)) up(pos);
}

void EventSystem::down(Vec2 pos) {
    m_down = true;
    m_dragging = false;
    m_clickEligible = true;
    m_pressPos = m_lastPos = pos;
    // A press on nothing is still followed until release, with both targets empty. The targets can
    // differ: a button inside a scroll view takes the press while the scroll view takes the drag.
    Graphic* g = hit(pos);
    SceneObject* start = g ? &g->object() : nullptr;
    m_press = nearestWith<PointerHandler>(start);
    m_drag = nearestWith<DragHandler>(start);
    PointerEvent e{pos, pos, {}};
    sendTo<PointerHandler>(m_press.get(), [&](PointerHandler& h) { h.onPointerDown(e); });
    bool atOnce = false;
    sendTo<DragHandler>(m_drag.get(), [&](DragHandler& h) { atOnce = atOnce || h.dragsAtOnce(); });
    // Such a handler gets its begin event now instead of at the threshold; a click remains
    // possible until the pointer has moved that far.
    if (atOnce) {
        m_dragging = true;
        sendTo<DragHandler>(m_drag.get(), [&](DragHandler& h) { h.onBeginDrag(e); });
    }
}

void EventSystem::drag(Vec2 pos) {
    if (pos == m_lastPos) return;
    PointerEvent e{pos, m_pressPos, pos - m_lastPos};
    // The threshold grows with pixel density but does not shrink below 96 dpi: at 192 dpi it is
    // twice kDragThreshold.
    float threshold = kDragThreshold * std::max(1.0f, m_scene.screen().dpi / 96.0f);
    bool beyond = Vec2::distance(pos, m_pressPos) >= threshold;
    // Not set again when the pointer comes back, so a long drag that ends where it began is no
    // click.
    if (beyond) m_clickEligible = false;
    if (!m_dragging && beyond && m_drag.get()) {
        m_dragging = true;
        // The drag begins at the press position and its first delta covers the whole way from
        // there, so the movement made below the threshold is not lost.
        PointerEvent b{m_pressPos, m_pressPos, {}};
        sendTo<DragHandler>(m_drag.get(), [&](DragHandler& h) { h.onBeginDrag(b); });
        e.delta = pos - m_pressPos;
    }
    m_lastPos = pos;
    if (m_dragging) sendTo<DragHandler>(m_drag.get(), [&](DragHandler& h) { h.onDrag(e); });
}

void EventSystem::up(Vec2 pos) {
    // onTriggerPhase has just called drag with this position, so the delta is zero here.
    PointerEvent e{pos, m_pressPos, pos - m_lastPos};
    SceneObject* press = m_press.get();
    sendTo<PointerHandler>(press, [&](PointerHandler& h) { h.onPointerUp(e); });
    if (m_dragging) sendTo<DragHandler>(m_drag.get(), [&](DragHandler& h) { h.onEndDrag(e); });
    // A click needs the release to land on the pressed object or on something below it, such as
    // its label. The hit test runs after the callbacks above, so it sees what they changed.
    if (m_clickEligible && press && press->activeInHierarchy()) {
        Graphic* g = hit(pos);
        bool over = false;
        for (SceneObject* o = g ? &g->object() : nullptr; o && !over;
             o = o->transform().parent() ? &o->transform().parent()->object() : nullptr)
            over = o == press;
        if (over) sendTo<PointerHandler>(press, [&](PointerHandler& h) { h.onPointerClick(e); });
    }
    // Cleared last, since the calls above still need the targets and flags.
    m_down = m_dragging = m_clickEligible = false;
    m_press = nullptr;
    m_drag = nullptr;
}

// --- draw list ---

namespace {

void addText(std::vector<DrawQuad>& out, const Text& t, const Rect& r, float scale, const std::optional<Rect>& clip) {
    if (t.text.empty() || t.color.a <= 0) return;
    int col = static_cast<int>(t.alignment) % 3, row = static_cast<int>(t.alignment) / 3;
    text::Style st;
    // Rounded after scaling, so glyphs are laid out at the size they are drawn. r is in pixels
    // already, which is why the wrap width below is not scaled.
    st.pixelSize = std::max(4, static_cast<int>(std::lround(t.fontSize * scale)));
    st.bold = t.bold;
    st.wrapWidth = t.wrap ? std::max(1, static_cast<int>(r.width)) : 0;
    st.align = col == 0 ? text::Align::Left : col == 1 ? text::Align::Center : text::Align::Right;
    text::LayoutPtr body = text::layout(t.text, st);
    if (!body) return;
    float w = body->size.x, h = body->size.y;
    float x = col == 0 ? r.x : col == 1 ? r.x + (r.width - w) * 0.5f : r.x + r.width - w;
    float y = row == 0 ? r.y + r.height - h : row == 1 ? r.y + (r.height - h) * 0.5f : r.y;
    // Centring can land on half a pixel; whole pixels keep the glyphs' texels lined up with the
    // screen's.
    x = std::round(x);
    y = std::round(y);
    if (t.shadow.a > 0) {
        // Falls to the right and down, y pointing up, and is at least one pixel: scale 1.5 gives
        // 3.
        float d = std::max(1.0f, std::round(2 * scale));
        text::addGlyphQuads(out, *body, {x + d, y - d}, t.shadow.withAlpha(t.shadow.a * t.color.a), clip);
    }
    if (t.outline.a > 0 && t.outlineWidth > 0) {
        text::Style os = st;
        // The ring's box is larger than the body's, so half the difference is taken off its
        // origin: 104 against 100 wide moves it 2 to the left.
        os.outline = std::max(1, static_cast<int>(std::lround(t.outlineWidth * scale)));
        if (text::LayoutPtr ring = text::layout(t.text, os))
            text::addGlyphQuads(out, *ring, {x - (ring->size.x - w) * 0.5f, y - (ring->size.y - h) * 0.5f},
                                t.outline.withAlpha(t.outline.a * t.color.a), clip);
    }
    text::addGlyphQuads(out, *body, {x, y}, t.color, clip);
}

void addImage(std::vector<DrawQuad>& out, const Image& img, Rect r, float scale, const std::optional<Rect>& clip) {
    Color c = img.color;
    // An enabled button on the same object tints the image; if the alpha ends at 0, the shadow is
    // left out as well.
    if (auto* b = img.object().getComponent<Button>(); b && b->enabled()) c = mul(c, b->currentTint());
    if (c.a <= 0) return;
    if (img.preserveAspect && img.sprite && img.sprite->height() > 0 && r.height > 0) {
        // Shrinks the longer side and centres the result: a square sprite in a 200 by 100 box
        // becomes 100 by 100, moved 50 to the right.
        float a = static_cast<float>(img.sprite->width()) / static_cast<float>(img.sprite->height());
        if (r.width / r.height > a) {
            float w = r.height * a;
            r = {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
        } else {
            float h = r.width / a;
            r = {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
        }
    }
    // A radius beyond half the shorter side would make the corners overlap.
    float radius = std::min(img.cornerRadius * scale, std::min(r.width, r.height) * 0.5f);
    if (img.shadow.a > 0) {
        // The shadow's box is half of soft larger on each side and lowered by drop. It is pushed
        // before the image so that it lies beneath.
        float soft = 10 * scale, drop = 4 * scale;
        out.push_back({{r.x - soft * 0.5f, r.y - drop - soft * 0.5f, r.width + soft, r.height + soft},
                       img.shadow.withAlpha(img.shadow.a * c.a),
                       {},
                       {0, 0, 1, 1},
                       radius + soft * 0.5f,
                       soft,
                       clip});
    }
    out.push_back({r, c, img.sprite, {0, 0, 1, 1}, radius, 0, clip});
}

void addSlider(std::vector<DrawQuad>& out, const Slider& s, const Rect& r, float, const std::optional<Rect>& clip) {
    float d = r.height;
    float trackH = std::max(2.0f, std::round(d * 0.36f));
    // These are the ends of the handle centre's travel and must agree with Slider::onPointerDown,
    // or the handle would not sit under the pointer.
    float left = r.x + d * 0.5f, right = r.x + r.width - d * 0.5f;
    float cy = r.y + r.height * 0.5f;
    float hx = left + (right - left) * s.normalizedValue();
    Color tint = s.interactable ? s.color : mul(s.color, Color(1, 1, 1, 0.55f));
    auto col = [&](Color c) { return mul(c, tint); };
    out.push_back({{left - trackH * 0.5f, cy - trackH * 0.5f, right - left + trackH, trackH},
                   col(s.trackColor),
                   {},
                   {0, 0, 1, 1},
                   trackH * 0.5f,
                   0,
                   clip});
    // Half a track height is added at both ends for the round caps, so at value 0 the fill is
    // still one track height wide.
    out.push_back({{left - trackH * 0.5f, cy - trackH * 0.5f, hx - left + trackH, trackH},
                   col(s.fillColor),
                   {},
                   {0, 0, 1, 1},
                   trackH * 0.5f,
                   0,
                   clip});
    // The handle is slightly smaller than the slider's height, and its soft shadow lies a
    // twentieth of that height lower.
    float hd = d * 0.92f, soft = d * 0.25f;
    out.push_back({{hx - hd * 0.5f - soft * 0.5f, cy - hd * 0.5f - soft * 0.5f - d * 0.05f, hd + soft, hd + soft},
                   col(Color(0, 0, 0, 0.28f)),
                   {},
                   {0, 0, 1, 1},
                   (hd + soft) * 0.5f,
                   soft,
                   clip});
    out.push_back({{hx - hd * 0.5f, cy - hd * 0.5f, hd, hd}, col(s.handleColor), {}, {0, 0, 1, 1}, hd * 0.5f, 0, clip});
    float dot = hd * 0.34f;
    out.push_back(
        {{hx - dot * 0.5f, cy - dot * 0.5f, dot, dot}, col(s.fillColor), {}, {0, 0, 1, 1}, dot * 0.5f, 0, clip});
}

} // namespace

std::vector<DrawQuad> buildDrawList(Scene& scene) {
    std::vector<DrawQuad> out;
    auto f = [&](SceneObject& o, const Rect& screen, const std::optional<Rect>& clip, float scale) {
        // Children inherit a clip that is no larger, so they are skipped in the same way.
        if (clip && (clip->width <= 0 || clip->height <= 0)) return;
        for (const auto& c : o.components()) {
            if (!c->enabled()) continue;
            if (auto* img = dynamic_cast<Image*>(c.get())) addImage(out, *img, screen, scale, clip);
            else if (auto* t = dynamic_cast<Text*>(c.get())) addText(out, *t, screen, scale, clip);
            else if (auto* s = dynamic_cast<Slider*>(c.get())) addSlider(out, *s, screen, scale, clip);
        }
    };
    visitAll(scene, f);
    return out;
}

// --- scripts and tests ---

std::optional<Vec2> screenCenterOf(SceneObject& obj) {
    // No value means the object cannot be clicked now, which clickPoint reports as hidden.
    if (obj.isDestroyed() || !obj.activeInHierarchy()) return std::nullopt;
    Canvas* c = rootCanvasOf(obj);
    if (!c || !c->enabled()) return std::nullopt;
    return screenRectOf(obj).center();
}

Result<Vec2> clickPoint(Scene& scene, std::string_view name) {
    // Several objects may share a name: the first visible one wins, and hidden ones are remembered
    // just to choose the error message.
    bool hidden = false;
    for (SceneObject* o : scene.allObjects()) {
        if (o->name() != name || o->isDestroyed()) continue;
        if (!o->getComponent<Element>() && !o->getComponent<Graphic>()) continue;
        if (!rootCanvasOf(*o)) continue;
        if (auto p = screenCenterOf(*o)) return *p;
        hidden = true;
    }
    return Error{hidden ? "UI element " + std::string(name) + " is hidden"
                        : "no UI element named " + std::string(name)};
}

std::optional<std::string> textOf(SceneObject& obj) {
    if (auto* t = obj.getComponent<Text>()) return t->text;
    return std::nullopt;
}

// --- builders ---

SceneObject& makeCanvas(Scene& scene, std::string name, Vec2 referenceResolution, int sortingOrder) {
    scene.service<EventSystem>();
    SceneObject& o = scene.createObject(std::move(name));
    Canvas& c = o.addComponent<Canvas>();
    c.referenceResolution = referenceResolution;
    c.sortingOrder = sortingOrder;
    return o;
}

Element& makeElement(SceneObject& parent, std::string name, Vec2 anchor, Vec2 offset, Vec2 size) {
    SceneObject& o = parent.scene().createObject(std::move(name), &parent);
    return o.addComponent<Element>().place(anchor, offset, size);
}

Image& makeImage(SceneObject& parent, std::string name, Vec2 anchor, Vec2 offset, Vec2 size, Color color,
                 TexturePtr sprite) {
    Element& e = makeElement(parent, std::move(name), anchor, offset, size);
    Image& img = e.object().addComponent<Image>();
    img.color = color;
    img.sprite = std::move(sprite);
    return img;
}

Text& makeText(SceneObject& parent, std::string name, Vec2 anchor, Vec2 offset, Vec2 size, std::string str,
               float fontSize, Color color) {
    Element& e = makeElement(parent, std::move(name), anchor, offset, size);
    Text& t = e.object().addComponent<Text>();
    t.text = std::move(str);
    t.fontSize = fontSize;
    t.color = color;
    return t;
}

Button& makeButton(SceneObject& parent, std::string name, Vec2 anchor, Vec2 offset, Vec2 size, std::string label,
                   Color color, Color labelColor) {
    Image& img = makeImage(parent, std::move(name), anchor, offset, size, color);
    // Fully round ends up to a height of 36, then a fixed radius of 18.
    img.cornerRadius = std::min(18.0f, size.y * 0.5f);
    img.shadow = Color(0, 0, 0, 0.22f);
    SceneObject& o = img.object();
    Button& b = o.addComponent<Button>();
    // The label is a child, so it is drawn over the button's image and follows its size with
    // margins of 8 and 4.
    SceneObject& lo = o.scene().createObject("Label", &o);
    lo.addComponent<Element>().stretch(8, 4, 8, 4);
    Text& t = lo.addComponent<Text>();
    t.text = std::move(label);
    t.bold = true;
    // A height of 60 gives 25.2; very low or tall buttons stop at 12 and 40.
    t.fontSize = std::clamp(size.y * 0.42f, 12.0f, 40.0f);
    t.color = labelColor;
    t.shadow = Color(0, 0, 0, 0.18f);
    return b;
}

Slider& makeSlider(SceneObject& parent, std::string name, Vec2 anchor, Vec2 offset, Vec2 size, float value) {
    Element& e = makeElement(parent, std::move(name), anchor, offset, size);
    Slider& s = e.object().addComponent<Slider>();
    // Clamped against the range the slider has now, so a caller that changes the range afterwards
    // has to set the value again.
    s.setValueWithoutNotify(value);
    return s;
}

ScrollView& makeScrollView(SceneObject& parent, std::string name, Vec2 anchor, Vec2 offset, Vec2 size, Vec2 contentSize,
                           bool horizontal, bool vertical) {
    Element& e = makeElement(parent, std::move(name), anchor, offset, size);
    ScrollView& sv = e.object().addComponent<ScrollView>();
    sv.horizontal = horizontal;
    sv.vertical = vertical;
    SceneObject& co = e.object().scene().createObject("Content", &e.object());
    Element& ce = co.addComponent<Element>();
    // Anchored and pivoted at the upper left corner, so position (0, 0) shows the start of the
    // content and a larger contentSize extends it to the right and downwards.
    ce.anchorMin = ce.anchorMax = ce.pivot = {0, 1};
    ce.sizeDelta = contentSize;
    sv.content = &ce;
    return sv;
}

} // namespace ct::ui
