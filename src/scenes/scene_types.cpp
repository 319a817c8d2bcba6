/*
 * Registers the platform's types first, then calls BeginSystemTypes and registers the system's
 * own. The call divides the two, so a new system registration belongs below it.
 */
#include "scenes/scene_types.h"

#include "scenes/ad_types.h"
#include "scenes/camera_types.h"
#include "scenes/media_types.h"
#include "scenes/platform_types.h"
#include "scenes/shell_types.h"
#include "scenes/speech_types.h"
#include "scenes/video_types.h"

namespace scenes {

void RegisterSceneTypes(Registry& registry) {
  RegisterPlatformTypes(registry);
  registry.BeginSystemTypes();
  RegisterAdTypes(registry);
  RegisterShellTypes(registry);
  RegisterCameraTypes(registry);
  RegisterVideoTypes(registry);
  RegisterMediaTypes(registry);
  RegisterSpeechTypes(registry);
}

}  // namespace scenes
