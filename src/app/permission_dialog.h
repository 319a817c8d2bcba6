// The desktop app's permission prompt: the question, asked of a grown-up inside the grown-up
// gate. The right answer allows; Back or a wrong answer refuses for now, never for good.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "platform/device/desktop_permission_service.h"

namespace app {

class GrownUpGate;

class PermissionDialog {
 public:
  using Answer = std::function<void(device::PermissionChoice)>;

  // `gate` must outlive the dialog's questions (an answer after the dialog has gone is dropped).
  explicit PermissionDialog(GrownUpGate& gate) : gate_(gate) {}
  PermissionDialog(const PermissionDialog&) = delete;
  PermissionDialog& operator=(const PermissionDialog&) = delete;

  // Asks now, or after the questions already waiting. Fits DesktopPermissionService's prompt:
  // `service.SetPrompt([&dialog](auto&&... a) { dialog.Ask(a...); })`.
  void Ask(const std::string& permission, Answer answer);
  bool showing() const { return static_cast<bool>(current_); }

  // The question the prompt asks for a platform permission name.
  static std::string Question(const std::string& permission);

 private:
  struct Question_ {
    std::string permission;
    Answer answer;
  };
  void ShowNext();
  void Close(device::PermissionChoice choice);

  GrownUpGate& gate_;
  std::deque<Question_> waiting_;
  Answer current_;
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace app
