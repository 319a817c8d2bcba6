/*
 * Looks the answer up when asked, so a later SetAnswer does not change requests already made.
 */
#include "platform/device/simulated_permission_service.h"

namespace device {

void SimulatedPermissionService::SetAnswer(std::string_view name, PermissionAnswer answer) {
  answers_.insert_or_assign(std::string(name), answer);
}

PermissionAnswer SimulatedPermissionService::Answer(const std::string& name) {
  auto it = answers_.find(name);
  return it == answers_.end() ? PermissionAnswer::Granted : it->second;
}

void SimulatedPermissionService::Ask(const std::string& name) {
  // Request queued its entry before calling this, so Deliver finds it; a later Tick completes it.
  Deliver(name, Answer(name));
}

}  // namespace device
