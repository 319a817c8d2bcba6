// The permission service of headless runs and tests: each permission answers what the scenario
// scripted for it (granted when nothing was), to checks and requests alike.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/device/permission_service.h"

namespace device {

class SimulatedPermissionService final : public PermissionService {
 public:
  explicit SimulatedPermissionService(engine::Trace* trace = nullptr) : PermissionService(trace) {}

  // Scenario command `permission NAME granted|should-ask|denied`.
  void SetAnswer(std::string_view name, PermissionAnswer answer);

 protected:
  PermissionAnswer Answer(const std::string& name) override;
  void Ask(const std::string& name) override;

 private:
  std::map<std::string, PermissionAnswer, std::less<>> answers_;
};

}  // namespace device
