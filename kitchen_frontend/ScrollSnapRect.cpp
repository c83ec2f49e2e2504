/*
 * Lays out the content's children as pages and moves the content between whole pages. The layout
 * step records, page by page, the content position that centres it; jumps, glides and the
 * nearest-page search read that list by index. Buttons and finished drags set a glide target, and
 * the frame update eases the content towards it. The layout is made once, at the start, so pages
 * added or a viewport resized later are not picked up.
 */
#include "kitchen_frontend/ScrollSnapRect.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace ct {

ScrollSnapRect& ScrollSnapRect::attach(SceneObject& viewport, ui::Element& content, bool horizontal) {
    // A scroll view already on the object is reused, and its content, directions and inertia are
    // overwritten.
    auto* view = viewport.getComponent<ui::ScrollView>();
    if (!view) view = &viewport.addComponent<ui::ScrollView>();
    view->content = &content;
    view->horizontal = horizontal;
    view->vertical = !horizontal;
    view->inertia = false;
    return viewport.addComponent<ScrollSnapRect>();
}

void ScrollSnapRect::onStarted() {
    auto* view = object().getComponent<ui::ScrollView>();
    _scrollRectComponent = view;
    _scrollRectRect = object().getComponent<ui::Element>();
    _container = view ? view->content.get() : nullptr;
    ui::Element* c = _container.get();
    _pageCount = c ? c->object().transform().childCount() : 0;

    // Only a view with exactly one direction on decides the axis; both, neither or no view at all
    // falls through to horizontal.
    if (view && view->horizontal && !view->vertical) {
        _horizontal = true;
    } else if (view && !view->horizontal && view->vertical) {
        _horizontal = false;
    } else {
        log().info("Confusing setting of horizontal/vertical direction. Default set to horizontal.");
        _horizontal = true;
    }

    _lerp = false;
    // The order matters: `SetPage` reads the positions computed here, and `_showPageSelection` is
    // not settled until `InitPageSelection` has run.
    SetPagePositions();
    SetPage(startingPage);
    InitPageSelection();
    if (_showPageSelection) SetPageSelection(startingPage);

    if (SceneObject* b = nextButton.get())
        if (auto* button = b->getComponent<ui::Button>()) button->onClick.add(*this, [this] { NextScreen(); });
    if (SceneObject* b = prevButton.get())
        if (auto* button = b->getComponent<ui::Button>()) button->onClick.add(*this, [this] { PreviousScreen(); });
}

// Whole numbers throughout, halves toward zero, so the pages meet without seams of a fraction of
// a pixel.
void ScrollSnapRect::SetPagePositions() {
    ui::Element* c = _container.get();
    ui::Element* rect = _scrollRectRect.get();
    _pagePositions.clear();
    if (!c || !rect) return;
    const int count = _pageCount;
    const Vec2 centre{0.5f, 0.5f};
    c->anchorMin = c->anchorMax = c->pivot = centre;
    int w = 0, h = 0;
    if (_horizontal) {
        w = static_cast<int>(rect->size().x);
        // One page's length is the upper limit for a fast swipe; `onEndDrag` sends longer drags to
        // the nearest page.
        _fastSwipeThresholdMaxLimit = w;
        c->sizeDelta = {static_cast<float>(count * w), 0};
        // Only a first placement: `SetPage` moves the content to the start page right after the
        // layout.
        c->anchoredPosition = {static_cast<float>(count * w / 2), 0};
    } else {
        h = static_cast<int>(rect->size().y);
        _fastSwipeThresholdMaxLimit = h;
        c->sizeDelta = {0, static_cast<float>(count * h)};
        c->anchoredPosition = {0, static_cast<float>(count * h / 2)};
    }
    // A content of no width or height on the other axis still centres its pages on the viewport.
    if (_horizontal) c->sizeDelta.y = rect->size().y;
    else c->sizeDelta.x = rect->size().x;
    for (int i = 0; i < count; ++i) {
        auto* page = c->object().transform().child(i)->object().getComponent<ui::Element>();
        // Page centres relative to the content's centre. Three pages 100 wide sit at 50 - 150 + i
        // * 100, that is -100, 0 and 100; vertically they run 100, 0, -100, so the first page is
        // on top.
        Vec2 pos = _horizontal ? Vec2{static_cast<float>(w / 2 - count * w / 2 + i * w), 0}
                               : Vec2{0, static_cast<float>(count * h / 2 - h / 2 - i * h)};
        if (page) {
            page->anchorMin = page->anchorMax = page->pivot = centre;
            page->anchoredPosition = pos;
        }
        // The content has to move opposite to a page's offset to centre it: the page at -100 needs
        // the content at 100. An entry is added even for a child without a UI element, so list
        // indexes stay equal to page indexes.
        _pagePositions.push_back({-pos.x, -pos.y});
    }
}

void ScrollSnapRect::SetPage(int aPageIndex) {
    // With no pages the clamp below would get an upper bound of -1, under its lower bound of 0.
    if (_pageCount == 0) return;
    aPageIndex = std::clamp(aPageIndex, 0, _pageCount - 1);
    setContentPosition(_pagePositions[static_cast<size_t>(aPageIndex)]);
    _currentPage = aPageIndex;
}

void ScrollSnapRect::LerpToPage(int aPageIndex) {
    if (_pageCount == 0) return;
    aPageIndex = std::clamp(aPageIndex, 0, _pageCount - 1);
    _lerpTo = _pagePositions[static_cast<size_t>(aPageIndex)];
    _lerp = true;
    // The current page changes at once, not on arrival, so two quick presses of "next" on page 0
    // aim at page 1 and then page 2. On the last of three pages, a request for page 3 is clamped
    // back to 2.
    _currentPage = aPageIndex;
}

void ScrollSnapRect::NextScreen() { LerpToPage(_currentPage + 1); }
void ScrollSnapRect::PreviousScreen() { LerpToPage(_currentPage - 1); }

int ScrollSnapRect::GetNearestPage() const {
    if (_pagePositions.empty()) return _currentPage;
    const Vec2 at = contentPosition();
    int nearest = 0;
    float best = 0;
    for (size_t i = 0; i < _pagePositions.size(); ++i) {
        Vec2 d = _pagePositions[i] - at;
        float sq = d.x * d.x + d.y * d.y;
        // Squared distances are enough for comparing. With pages at 100, 0 and -100 and the
        // content at 40, they are 3600, 1600 and 19600, so page 1 wins; on a tie the lower index
        // stays.
        if (i == 0 || sq < best) {
            best = sq;
            nearest = static_cast<int>(i);
        }
    }
    return nearest;
}

void ScrollSnapRect::onUpdate() {
    if (!_lerp) return;
    // The share of the remaining way covered this frame: at rate 10, a 0.02 s frame covers 0.2 of
    // it. A 0.2 s frame would give 2 and overshoot the target, hence the cap at 1.
    const float t = std::min(1.0f, decelerationRate * time().deltaTime);
    Vec2 at = contentPosition();
    at = at + (_lerpTo - at) * t;
    setContentPosition(at);
    Vec2 d = _lerpTo - at;
    // Easing by a share of the rest may never land exactly, so within half a unit (0.25 squared)
    // the content is put on the target and the glide ends.
    if (d.x * d.x + d.y * d.y < 0.25f) {
        setContentPosition(_lerpTo);
        _lerp = false;
        if (auto* view = _scrollRectComponent.get()) view->velocity = {};
    }
    // The icon follows the page nearest to the content, not the target, so it changes about
    // halfway through the glide.
    if (_showPageSelection) SetPageSelection(GetNearestPage());
}

void ScrollSnapRect::onBeginDrag(const ui::PointerEvent&) {
    // The glide stops here, or `onUpdate` would keep pulling the content towards the old target
    // during the drag.
    _lerp = false;
    _dragging = false;
}

void ScrollSnapRect::onDrag(const ui::PointerEvent&) {
    // The first drag event after `onBeginDrag` records the swipe's start time and position; later
    // ones only refresh the icons.
    if (!_dragging) {
        _dragging = true;
        _timeStamp = time().unscaledTime;
        _startPosition = contentPosition();
    } else if (_showPageSelection) {
        SetPageSelection(GetNearestPage());
    }
}

void ScrollSnapRect::onEndDrag(const ui::PointerEvent&) {
    const Vec2 at = contentPosition();
    // Positive means "next" on both axes: the content moved left, or it moved up.
    const float difference = _horizontal ? _startPosition.x - at.x : at.y - _startPosition.y;
    const double took = time().unscaledTime - _timeStamp;
    // With the default limits and a page 800 wide, 150 units in 0.2 s turn the page. The same 150
    // in 0.5 s are too slow, and 900 in 0.2 s too long, so both settle on the nearest page.
    if (took < fastSwipeThresholdTime && std::fabs(difference) > static_cast<float>(fastSwipeThresholdDistance) &&
        std::fabs(difference) < static_cast<float>(_fastSwipeThresholdMaxLimit)) {
        if (difference > 0) NextScreen();
        else PreviousScreen();
    } else {
        LerpToPage(GetNearestPage());
    }
    _dragging = false;
}

void ScrollSnapRect::InitPageSelection() {
    _showPageSelection = false;
    // Icons are optional: without both textures, or with an icon count other than the page count,
    // `_showPageSelection` stays false and the callers skip the marking.
    if (!unselectedPage || !selectedPage) return;
    SceneObject* icons = pageSelectionIcons.get();
    if (!icons || icons->transform().childCount() != _pageCount) {
        log().info("Different count of pages and selection icons - will not show page selection");
        return;
    }
    _showPageSelection = true;
    // No icon is marked yet; -1 gets the first `SetPageSelection` past its early return and leaves
    // nothing to unmark.
    _previousPageSelectionIndex = -1;
    _pageSelectionImages.clear();
    for (int i = 0; i < icons->transform().childCount(); ++i) {
        auto* image = icons->transform().child(i)->object().getComponent<ui::Image>();
        if (!image) log().info("Page selection icon at position " + std::to_string(i) + " is missing Image component");
        // A missing image is still added, as null, to keep icon indexes in step with pages;
        // `SetPageSelection` skips it.
        _pageSelectionImages.push_back(image);
    }
}

void ScrollSnapRect::SetPageSelection(int aPageIndex) {
    // Called on frame after frame of a drag or glide, so an unchanged page returns early;
    // otherwise only the old and the new icon are touched.
    if (_previousPageSelectionIndex == aPageIndex) return;
    if (_previousPageSelectionIndex >= 0 && _previousPageSelectionIndex < static_cast<int>(_pageSelectionImages.size()))
        if (auto* image = _pageSelectionImages[static_cast<size_t>(_previousPageSelectionIndex)].get()) {
            image->sprite = unselectedPage;
            // The two textures may differ in size, so the icon is resized after each swap.
            image->setNativeSize();
        }
    if (aPageIndex >= 0 && aPageIndex < static_cast<int>(_pageSelectionImages.size()))
        if (auto* image = _pageSelectionImages[static_cast<size_t>(aPageIndex)].get()) {
            image->sprite = selectedPage;
            image->setNativeSize();
        }
    _previousPageSelectionIndex = aPageIndex;
}

Vec2 ScrollSnapRect::contentPosition() const {
    ui::Element* c = _container.get();
    return c ? c->anchoredPosition : Vec2{};
}

void ScrollSnapRect::setContentPosition(Vec2 p) {
    if (ui::Element* c = _container.get()) c->anchoredPosition = p;
}

} // namespace ct
