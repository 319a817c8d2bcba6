// The permission wait every asking screen shares.
#include "shell/permission_wait.h"

#include "platform/engine/world.h"

namespace shell {

engine::Routine AwaitPermission(engine::World& world, std::string permission,
                                device::PermissionAnswer* answer) {
  co_await engine::EndOfFrame();
  // Each routine waits on its own answer: a later request's grant must not release this one
  // too (one tap, one interstitial).
  device::PermissionAnswer result = device::PermissionAnswer::Denied;
  if (auto* permissions = world.services().Find<device::PermissionService>())
    result = co_await permissions->Request(permission);
  *answer = result;
  co_await engine::EndOfFrame();
  while (result == device::PermissionAnswer::ShouldAsk) co_await engine::NextFrame();
  co_await engine::EndOfFrame();
  if (result == device::PermissionAnswer::Granted) co_await engine::EndOfFrame();
}

}  // namespace shell
