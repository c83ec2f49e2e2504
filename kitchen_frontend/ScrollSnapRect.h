#pragma once
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/render/Render.h"
#include "platform/ui/Ui.h"

#include <vector>

namespace ct {

// Turns a UI scroll view into a pager. It sits on the scroll view's own object, whose rectangle
// is one page; the scroll view's content holds one child element per page. At start-up the pages
// are laid out edge to edge (content and pages are centre-anchored for it) and the start page is
// shown. After every drag the content glides to a whole page: a swipe shorter than
// `fastSwipeThresholdTime` (real time) that moves the content more than
// `fastSwipeThresholdDistance` and less than a page turns one page; anything else settles on the
// nearest page. The glide runs on scaled frame time. Optional prev / next buttons turn one page;
// optional icons (one child of `pageSelectionIcons` per page, each with a UI image) mark the page
// in view with `selectedPage` and the others with `unselectedPage`.
//
// Setup for a screen: ScrollSnapRect::attach(viewportObject, contentElement) adds the scroll view
// (one direction, no inertia of its own: the pager glides) and the pager; set the optional
// fields on what it returns before the first frame.
class ScrollSnapRect final : public Component, public ui::DragHandler {
public:
    int startingPage = 0;
    float fastSwipeThresholdTime = 0.3f;
    int fastSwipeThresholdDistance = 100;
    float decelerationRate = 10;
    Weak<SceneObject> prevButton; // with a ui::Button
    Weak<SceneObject> nextButton; // with a ui::Button
    TexturePtr unselectedPage;
    TexturePtr selectedPage;
    Weak<SceneObject> pageSelectionIcons;

    static ScrollSnapRect& attach(SceneObject& viewport, ui::Element& content, bool horizontal = true);

    void NextScreen();
    void PreviousScreen();
    void SetPage(int aPageIndex);
    void LerpToPage(int aPageIndex);
    int GetNearestPage() const;

    int currentPage() const { return _currentPage; }
    int pageCount() const { return _pageCount; }
    bool gliding() const { return _lerp; }
    bool horizontalPaging() const { return _horizontal; }
    bool showsPageSelection() const { return _showPageSelection; }

    void onBeginDrag(const ui::PointerEvent&) override;
    void onDrag(const ui::PointerEvent&) override;
    void onEndDrag(const ui::PointerEvent&) override;

protected:
    void onStarted() override;
    void onUpdate() override;

private:
    void SetPagePositions();
    void InitPageSelection();
    void SetPageSelection(int aPageIndex);
    Vec2 contentPosition() const;
    void setContentPosition(Vec2 p);

    Weak<ui::ScrollView> _scrollRectComponent;
    Weak<ui::Element> _scrollRectRect;
    Weak<ui::Element> _container;
    bool _horizontal = true;
    int _pageCount = 0;
    int _currentPage = 0;
    bool _lerp = false;
    Vec2 _lerpTo;
    std::vector<Vec2> _pagePositions;
    int _fastSwipeThresholdMaxLimit = 0;
    bool _dragging = false;
    double _timeStamp = 0;
    Vec2 _startPosition;
    bool _showPageSelection = false;
    int _previousPageSelectionIndex = -1;
    std::vector<Weak<ui::Image>> _pageSelectionImages;
};

} // namespace ct
