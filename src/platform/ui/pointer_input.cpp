/*
 * Turns pointer events into calls on widgets. Down finds the target and remembers the page
 * scroller or slider that took the press; Move and Up then go to that one, wherever the pointer
 * has travelled. Typed text skips all this and goes to the focused input field.
 */
#include "platform/ui/pointer_input.h"

#include <cmath>

#include "platform/ui/button.h"
#include "platform/ui/draw_order.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/page_scroller.h"
#include "platform/ui/rect_transform.h"

namespace ui {

namespace {

bool CatchesPointer(const engine::GameObject& o) {
  if (o.GetComponent<Slider>() || o.GetComponent<InputField>() || o.GetComponent<Dropdown>() ||
      o.GetComponent<Button>() || o.GetComponent<PageScroller>()) {
    return true;
  }
  const auto* image = o.GetComponent<Image>();
  return image && image->raycastTarget;
}

// The topmost object under the point that catches the pointer, in the order things are drawn.
engine::GameObject* TopmostAt(const engine::World& world, Vec2 p) {
  // Later objects are drawn over earlier ones, so the last match wins.
  engine::GameObject* top = nullptr;
  ForEachInDrawOrder(world, [&](engine::GameObject& o) {
    const auto* rt = o.GetComponent<RectTransform>();
    // A screen cover counts without a hit test, so nothing drawn before it can be picked.
    if ((rt && CatchesPointer(o) && Touchable(o, *rt, p)) || CoversScreen(o)) top = &o;
  });
  return top;
}

Dropdown* OpenDropdown(const engine::World& world) {
  Dropdown* open = nullptr;
  ForEachInDrawOrder(world, [&](engine::GameObject& o) {
    if (auto* d = o.GetComponent<Dropdown>(); d && d->isOpen()) open = d;
  });
  return open;
}

}  // namespace

bool PointerInput::Down(Vec2 p) {
  // An open list lies over everything, so it takes the press wherever it lands.
  if (Dropdown* open = OpenDropdown(world_)) return open->PointerDown(p);

  // From here on, a press that lands elsewhere takes the focus away from this field.
  InputField* focused = InputField::Focused();
  engine::GameObject* top = TopmostAt(world_, p);
  // A press on a scroller's page waits: moving makes it a swipe, releasing a tap.
  for (engine::GameObject* o = top; o; o = o->parent()) {
    auto* scroller = o->GetComponent<PageScroller>();
    if (!scroller) continue;
    // A scroller that refuses the press ends this search, and the widgets below get their turn.
    if (!scroller->PointerDown(p)) break;
    if (focused) focused->Unfocus();
    swiped_ = scroller;
    pressPoint_ = p;
    swiping_ = false;
    return true;
  }
  // A press on a child (a slider's handle, a field's label) belongs to the widget above it.
  for (engine::GameObject* o = top; o; o = o->parent()) {
    if (auto* slider = o->GetComponent<Slider>()) {
      if (focused) focused->Unfocus();
      if (!slider->PointerDown(p)) return false;
      dragged_ = slider;
      return true;
    }
    if (auto* field = o->GetComponent<InputField>()) {
      if (focused && focused != field) focused->Unfocus();
      return field->Focus();
    }
    if (auto* dropdown = o->GetComponent<Dropdown>()) {
      if (focused) focused->Unfocus();
      return dropdown->PointerDown(p);
    }
    // A button ends the climb, so that a slider, field or dropdown further up does not take its
    // press; ClickAt handles it.
    if (o->GetComponent<Button>()) break;
  }
  if (focused) focused->Unfocus();
  return ClickAt(world_, p);
}

void PointerInput::Move(Vec2 p) {
  if (PageScroller* scroller = swiped_.Get()) {
    // Only sideways travel counts, and the swipe holds even if the pointer comes back: 23 units is
    // still a tap, 24 a swipe.
    if (!swiping_ && std::abs(p.x - pressPoint_.x) >= kSwipeStart) swiping_ = true;
    if (swiping_) scroller->PointerDrag(p);
    return;
  }
  if (Slider* slider = dragged_.Get()) slider->PointerDrag(p);
}

void PointerInput::Up(Vec2 p) {
  if (PageScroller* scroller = swiped_.Get()) {
    swiped_ = nullptr;
    if (swiping_) {
      scroller->PointerUp(p);
    } else {
      scroller->PointerCancel();
      // The click lands where the press began, not where the pointer drifted to before release.
      ClickAt(world_, pressPoint_);
    }
    swiping_ = false;
    return;
  }
  if (Slider* slider = dragged_.Get()) {
    // The release point is applied first, so the value is final before the slider raises its
    // release event.
    slider->PointerDrag(p);
    slider->PointerUp();
  }
  dragged_ = nullptr;
}

void PointerInput::Text(std::string_view utf8) {
  if (InputField* field = InputField::Focused()) field->InsertText(utf8);
}

void PointerInput::Backspace() {
  if (InputField* field = InputField::Focused()) field->Backspace();
}

void PointerInput::Submit() {
  if (InputField* field = InputField::Focused()) field->Submit();
}

bool PointerInput::WantsText() {
  return InputField::Focused() != nullptr;
}

}  // namespace ui
