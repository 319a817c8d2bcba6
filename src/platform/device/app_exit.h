// The app's own way out: system code asks to quit; the app's loop ends at the end of the frame.
// (In kiosk mode closing the window does nothing, so this is the only exit.)
#pragma once

namespace device {

class AppExit {
 public:
  void Quit() { requested_ = true; }
  bool requested() const { return requested_; }

 private:
  bool requested_ = false;
};

}  // namespace device
