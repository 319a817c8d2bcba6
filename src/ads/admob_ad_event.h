// The listener lists of one AdMob ad kind, which the scene connects to the ad manager.
#pragma once

#include "platform/engine/listener_list.h"

namespace AdNetwork::Core {

struct AdmobAdEvent {
  engine::ListenerList OnAdLoadedEvent;
  engine::ListenerList OnAdFailedToLoadEvent;
  engine::ListenerList OnAdOpeningEvent;
  engine::ListenerList OnAdFailedToShowEvent;
  engine::ListenerList OnUserEarnedRewardEvent;
  engine::ListenerList OnAdClosedEvent;
  engine::ListenerList OnAdLeavingApplicationEvent;
};

}  // namespace AdNetwork::Core
