// A check that a grown-up is at the controls, for what only a parent should open (the settings):
// platforms where the child holds the device provide one; without it the way is open.
#pragma once

#include <functional>
#include <string>

namespace device {

class GrownUpCheck {
 public:
  virtual ~GrownUpCheck() = default;
  // Runs `pass` once a grown-up has answered, never if not; `what` names it in the trace and
  // `why` tells the grown-up what it opens.
  virtual void Check(const std::string& what, const std::string& why,
                     std::function<void()> pass) = 0;
};

}  // namespace device
