// The listener lists of one video-ad placement, which the scene connects to the ad manager.
#pragma once

#include "platform/engine/listener_list.h"

namespace AdNetwork::Core {

struct VideoAdEvent {
  engine::ListenerList OnAdsDidStart;
  engine::ListenerList OnAdsReady;
  engine::ListenerList OnAdsDidFinish;
  engine::ListenerList OnAdsDidSkipped;
  engine::ListenerList OnAdsDidFailed;
};

}  // namespace AdNetwork::Core
