// The desktop app's own permission dialog, drawn in the phone's style over everything (it
// survives scene changes): "Allow", "Don't allow" and, after one refusal, "Don't ask again".
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "platform/device/desktop_permission_service.h"
#include "platform/engine/handle.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace app {

class PermissionDialog {
 public:
  using Answer = std::function<void(device::PermissionChoice)>;
  static constexpr const char* kRootName = "PermissionDialog";

  explicit PermissionDialog(engine::World& world) : world_(world) {}
  ~PermissionDialog();
  PermissionDialog(const PermissionDialog&) = delete;
  PermissionDialog& operator=(const PermissionDialog&) = delete;

  // Shows the question now, or after the dialogs already waiting. Fits DesktopPermissionService's
  // prompt: `service.SetPrompt([&dialog](auto&&... a) { dialog.Ask(a...); })`.
  void Ask(const std::string& permission, bool refusedBefore, Answer answer);
  bool showing() const;

  // The question the dialog asks for a platform permission name.
  static std::string Question(const std::string& permission);

 private:
  struct Question_ {
    std::string permission;
    bool refusedBefore;
    Answer answer;
  };
  void ShowNext();
  void Close(device::PermissionChoice choice);

  engine::World& world_;
  std::deque<Question_> waiting_;
  engine::Handle<engine::GameObject> root_;
  Answer current_;
};

}  // namespace app
