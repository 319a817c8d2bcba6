// Asking for a runtime permission from a routine, as every screen that asks does it: the
// question, the frames its answer takes, and the wait for good on an undecided answer.
#pragma once

#include <string>

#include "platform/device/permission_service.h"
#include "platform/engine/routine.h"

namespace engine {
class World;
}

namespace shell {

// Asks for `permission` at the end of this frame and writes the answer to `*answer`, which the
// awaiting routine owns (Denied when the world has no permission service). An undecided answer
// ("should ask") is not asked again: the routine waits here for as long as it lives. It returns
// one frame end after a grant, at once after a refusal.
//
//   device::PermissionAnswer answer = device::PermissionAnswer::Denied;
//   co_await shell::AwaitPermission(world(), "android.permission.CAMERA", &answer);
engine::Routine AwaitPermission(engine::World& world, std::string permission,
                                device::PermissionAnswer* answer);

}  // namespace shell
