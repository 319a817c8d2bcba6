// The connectivity controller: one instance for the app, checker events to the warning panel.
#include "net/net_check.h"

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/net/connectivity_checker.h"
#include "platform/ui/panel_animator.h"

void NetCheck::OnCreate() {
  if (inc_) {
    gameObject().Destroy();
    return;
  }
  inc_ = this;
  auto* checker = world().services().Find<net::ConnectivityChecker>();
  if (!checker) {
    // Without a checker nothing can ever confirm a connection; say so once rather than wait
    // silently behind the warning.
    world().trace().Write("log", "NetCheck: no connectivity checker in this run");
  } else {
    if (!probeUrl.empty()) checker->UseHttpProbe204(probeUrl);
    // The checker outlives scenes but not necessarily this component (a test's world tears
    // down in any order), so each listener holds a weak handle.
    engine::Handle<NetCheck> self(this);
    checker->StatusChanged().AddListener([self] {
      if (self) self->OnNetStatusChanged();
    });
    checker->CheckStarted().AddListener([self] {
      if (self) self->OnNetCheckStarted();
    });
    checker->CheckFinished().AddListener([self] {
      if (self) self->OnNetCheckFinished();
    });
    checker->CheckTimeout().AddListener([self] {
      if (self) self->OnNetCheckTimeout();
    });
    checker->StartContinuous();
  }
  gameObject().SurviveSceneChange();
}

void NetCheck::OnNetStatusChanged() {
  FollowStatus();
}

void NetCheck::OnNetCheckStarted() {}

void NetCheck::OnNetCheckFinished() {
  FollowStatus();
}

void NetCheck::OnNetCheckTimeout() {
  isConnected = false;
  ShowWarning();
}

void NetCheck::FollowStatus() {
  auto* checker = world().services().Find<net::ConnectivityChecker>();
  if (checker && checker->Status() == net::NetStatus::Connected) {
    isConnected = true;
    if (!panelWarning || !panelWarning->gameObject().activeSelf()) return;
    engine::Handle<ui::PanelAnimator> panel(panelWarning);
    panelWarning->PlayOutro([panel] {
      if (panel) panel->gameObject().SetActive(false);
    });
    return;
  }
  isConnected = false;
  ShowWarning();
}

void NetCheck::ShowWarning() {
  if (!panelWarning || panelWarning->gameObject().activeSelf()) return;
  panelWarning->gameObject().SetActive(true);
  panelWarning->PlayIntro(nullptr);
}
