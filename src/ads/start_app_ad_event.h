// The listener lists of one Startapp ad kind, which the scene connects to the ad manager.
#pragma once

#include "platform/engine/listener_list.h"

namespace AdNetwork::Core {

struct StartAppAdEvent {
  engine::ListenerList RaisAdClicked;
  engine::ListenerList RaisAdLoadingFailed;
  engine::ListenerList RaisAdLoaded;
  engine::ListenerList RaisAdShown;
  engine::ListenerList RaisAdClosed;
  engine::ListenerList RaisAdVideoCompleted;
};

}  // namespace AdNetwork::Core
