// The app's own way out: system code asks to quit; the app's loop ends at the end of the frame.
// (In kiosk mode closing the window does nothing, so this is the only exit, and it may be kept
// behind a confirmation.)
#pragma once

#include <functional>
#include <utility>

namespace device {

class AppExit {
 public:
  // Called on each Quit() instead of quitting; it is given the quit itself, to run once (and
  // only if) the quit is confirmed.
  using Confirm = std::function<void(std::function<void()> quit)>;

  void SetConfirm(Confirm confirm) { confirm_ = std::move(confirm); }
  void Quit() {
    if (confirm_ && !requested_)
      confirm_([this] { requested_ = true; });
    else
      requested_ = true;
  }
  bool requested() const { return requested_; }

 private:
  Confirm confirm_;
  bool requested_ = false;
};

}  // namespace device
