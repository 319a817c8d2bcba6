/*
 * Keeps a scroll position counted in pages and has Layout derive the placement of content and
 * pages from it. page_ is the destination: it changes, with its event, as a snap starts, while
 * scroll_ catches up in Tick. Page buttons, swipe releases and cancelled presses all end in
 * SnapTo, and ticking is needed only while a snap runs.
 */
#include "platform/ui/page_scroller.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/world.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/tween.h"

namespace ui {

PageScroller::~PageScroller() = default;

int PageScroller::PageCount() const {
  return content ? static_cast<int>(content->children().size()) : 0;
}

void PageScroller::OnCreate() {
  int count = PageCount();
  // Assigned directly, not through SetPage, so the starting page raises no event and writes no
  // trace.
  page_ = count > 0 ? std::clamp(startPage, 0, count - 1) : 0;
  scroll_ = static_cast<float>(page_);
  Layout();
}

void PageScroller::OnEnable() {
  // A screen shown again picks up where it was, laid out for the size it has now.
  Layout();
}

void PageScroller::OnDisable() {
  // A snap cut short by hiding ends where it was going.
  if (snapping_) scroll_ = snapTo_;
  snapping_ = false;
  dragging_ = false;
  ticking_.Stop();
  Layout();
}

void PageScroller::NextScreen() {
  GoToScreen(page_ + 1);
}

void PageScroller::PreviousScreen() {
  GoToScreen(page_ - 1);
}

void PageScroller::GoToScreen(int page) {
  int count = PageCount();
  if (count == 0) return;
  // Drops a drag in progress, so later PointerDrag calls are ignored and cannot pull against the
  // snap.
  dragging_ = false;
  SnapTo(std::clamp(page, 0, count - 1));
}

void PageScroller::SetPage(int page) {
  if (page == page_) return;
  page_ = page;
  world().trace().Write("page", gameObject().name() + " " + std::to_string(page));
  onPageChanged.Invoke(page);
}

void PageScroller::SnapTo(int page) {
  SetPage(page);
  float target = static_cast<float>(page);
  // Jumps straight to the target when hidden, as ticking is stopped then, or when snapSeconds is
  // zero, which Tick would divide by.
  if (!IsActiveAndAlive() || snapSeconds <= 0 || scroll_ == target) {
    scroll_ = target;
    snapping_ = false;
    Layout();
    return;
  }
  snapping_ = true;
  // Starts from wherever the pages are: a second NextScreen at scroll 0.6 runs from 0.6 to 2 in a
  // fresh snapSeconds.
  snapFrom_ = scroll_;
  snapTo_ = target;
  snapElapsed_ = 0;
  ticking_.Start(world());
  // A snap begun in the advance phase first moves on the next frame, like every tween.
  if (world().phase() == engine::FramePhase::Advance) heldFrame_ = world().time().frameCount;
  Layout();
}

void PageScroller::Tick(const engine::Time& time) {
  if (time.frameCount == heldFrame_) return;
  if (!snapping_) {
    ticking_.Stop();
    return;
  }
  snapElapsed_ += time.deltaTime;
  // Capped so a long frame cannot overshoot: 0.3 s elapsed of 0.25 s gives 1, not 1.2.
  float t = static_cast<float>(std::min(1.0, snapElapsed_ / snapSeconds));
  scroll_ = snapFrom_ + (snapTo_ - snapFrom_) * Ease(Easing::EaseOut, t);
  if (t >= 1) {
    // Set exactly, since SnapTo compares scroll_ with its target by equality.
    scroll_ = snapTo_;
    snapping_ = false;
    ticking_.Stop();
  }
  Layout();
}

bool PageScroller::PointerDown(Vec2 p) {
  // A viewport without width is refused because PointerDrag divides by it.
  if (!IsActiveAndAlive() || PageCount() == 0 || ViewportCanvasWidth() <= 0) return false;
  // A finger catches the pages where they are, mid-snap or not.
  snapping_ = false;
  ticking_.Stop();
  dragging_ = true;
  dragStartX_ = p.x;
  dragStartScroll_ = scroll_;
  return true;
}

void PageScroller::PointerDrag(Vec2 p) {
  if (!dragging_) return;
  if (!IsActiveAndAlive()) {
    dragging_ = false;
    return;
  }
  float last = static_cast<float>(PageCount() - 1);
  // Measured from the press point, so rounding does not build up over events. With a width of
  // 1000, dragging 300 to the left from scroll 1 gives 1.3.
  scroll_ = std::clamp(dragStartScroll_ - (p.x - dragStartX_) / ViewportCanvasWidth(), 0.0f, last);
  Layout();
}

void PageScroller::PointerUp(Vec2 p) {
  if (!dragging_) return;
  // Applies the release point first, so the distance includes the last stretch.
  PointerDrag(p);
  dragging_ = false;
  float moved = scroll_ - dragStartScroll_;
  // Rounded because a press may catch the pages mid-snap: caught at 1.4 the base is 1, and a
  // release at 1.7 moved 0.3, past 0.2, so the target is 2.
  int base = static_cast<int>(std::lround(dragStartScroll_));
  int target = moved > kSwipeFraction ? base + 1 : moved < -kSwipeFraction ? base - 1 : base;
  SnapTo(std::clamp(target, 0, PageCount() - 1));
}

void PageScroller::PointerCancel() {
  if (!dragging_) return;
  dragging_ = false;
  // page_ already names the destination, so a snap interrupted by a tap carries on to it.
  SnapTo(page_);
}

float PageScroller::ViewportWidth() const {
  const auto* rt = gameObject().GetComponent<RectTransform>();
  return rt ? rt->LocalRect().width : 0;
}

float PageScroller::ViewportCanvasWidth() const {
  const auto* rt = gameObject().GetComponent<RectTransform>();
  return rt ? rt->CanvasRect().width : 0;
}

void PageScroller::Layout() {
  float width = ViewportWidth();
  if (content) {
    // Content moves against the scroll: at 1.5 with width 1000 it sits at -1500, so pages 1 and 2,
    // placed at 1000 and 2000, are offset by -500 and 500.
    if (auto* rt = content->GetComponent<RectTransform>()) rt->position.x = -scroll_ * width;
    const auto& pages = content->children();
    for (size_t i = 0; i < pages.size(); ++i) {
      if (auto* rt = pages[i]->GetComponent<RectTransform>())
        rt->position.x = static_cast<float>(i) * width;
    }
  }
  if (dots) {
    const auto& row = dots->children();
    for (size_t i = 0; i < row.size(); ++i) {
      if (auto* image = row[i]->GetComponent<Image>())
        image->color = static_cast<int>(i) == page_ ? currentDotColor : dotColor;
    }
  }
}

}  // namespace ui
