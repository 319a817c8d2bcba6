// The app's connectivity controller: keeps the connectivity checker running for the whole life
// of the app, mirrors its result into isConnected and shows the warning panel while offline.
#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace ui {
class PanelAnimator;
}

// Lives on a root object of the boot scene, with the warning panel inside that object, so
// that both survive into the phone scene and the panel covers whatever is on screen. A later
// copy (in a scene loaded afterwards) destroys its own object when it is created.
class NetCheck : public engine::Component {
 public:
  // The warning panel: its object is active exactly while the overlay is shown or hiding.
  ui::PanelAnimator* panelWarning = nullptr;
  // The endpoint whose answer 204 means connected (a setting of the boot scene). The command
  // line's --probe-url pins its own and then wins.
  std::string probeUrl;

  // The one live instance, or null.
  static NetCheck* Inc() { return inc_.Get(); }

  // True after a check found the Internet, false after any other result or a time-out.
  bool isConnected = false;

 protected:
  void OnCreate() override;
  bool WantsFrame() const override { return false; }

 private:
  void OnNetStatusChanged();
  void OnNetCheckStarted();
  void OnNetCheckFinished();
  void OnNetCheckTimeout();
  // The shared body of the status-changed and check-finished handlers.
  void FollowStatus();
  void ShowWarning();

  static inline engine::Handle<NetCheck> inc_;
};
