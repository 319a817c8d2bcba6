// Pages side by side in a viewport, one shown at a time: next and previous pages with a short
// snap, a swipe with the pointer, and a row of dots that shows which page is up.
//
//   scroller.content = pagesParent;  // each child is a page, laid out by the scroller
//   scroller.NextScreen();           // traces "page OBJECT INDEX" when the page changes
//
// The scroller's own object is the viewport; give it a Mask so only the page in view draws.
// Pages are placed one viewport width apart in the content's space, so their anchors should
// fill the content. At either end next and previous stay put.
#pragma once

#include <cstdint>

#include "platform/engine/component.h"
#include "platform/engine/listener_list.h"
#include "platform/engine/ticker.h"
#include "platform/engine/ticker_link.h"
#include "platform/ui/geometry.h"

namespace engine {
class GameObject;
}

namespace ui {

class PageScroller : public engine::Component, public engine::Ticker {
 public:
  engine::GameObject* content = nullptr;  // its children are the pages, in order
  engine::GameObject* dots = nullptr;     // optional: one child with an Image per page
  Color dotColor{1, 1, 1, 0.45f};
  Color currentDotColor = Color::White;
  float snapSeconds = 0.25f;  // of scaled time, eased out
  int startPage = 0;
  // Raised with the new page when the current page changes.
  engine::Event<int> onPageChanged;

  ~PageScroller() override;

  void NextScreen();
  void PreviousScreen();
  // Snaps to `page`, clamped to the pages there are.
  void GoToScreen(int page);

  int CurrentPage() const { return page_; }
  int PageCount() const;
  // Where the content stands, in pages (fractional while snapping or dragged).
  float ScrollPosition() const { return scroll_; }
  bool IsSnapping() const { return snapping_; }

  // Pointer on the canvas. A press starts a possible swipe; dragging moves the pages with the
  // finger; the release snaps to the next or previous page once the drag went a fifth of a
  // page, else back. Cancel drops a press that turned out to be a tap.
  bool PointerDown(Vec2 canvasPoint);
  void PointerDrag(Vec2 canvasPoint);
  void PointerUp(Vec2 canvasPoint);
  void PointerCancel();
  bool dragging() const { return dragging_; }

  void Tick(const engine::Time& time) override;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  bool WantsFrame() const override { return false; }

 private:
  static constexpr float kSwipeFraction = 0.2f;

  void SnapTo(int page);
  void SetPage(int page);
  // Places the pages and the content for the current scroll position, and paints the dots.
  void Layout();
  float ViewportWidth() const;        // in the content's layout space
  float ViewportCanvasWidth() const;  // on the canvas, after scale

  int page_ = 0;
  float scroll_ = 0;
  bool snapping_ = false;
  float snapFrom_ = 0;
  float snapTo_ = 0;
  double snapElapsed_ = 0;
  bool dragging_ = false;
  float dragStartX_ = 0;
  float dragStartScroll_ = 0;
  uint64_t heldFrame_ = UINT64_MAX;
  engine::TickerLink ticking_{*this};
};

}  // namespace ui
