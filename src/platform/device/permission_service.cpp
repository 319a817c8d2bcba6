#include "platform/device/permission_service.h"

#include <algorithm>
#include <iterator>

#include "platform/engine/trace.h"

namespace device {

PermissionAnswer PermissionService::Check(std::string_view name) {
  std::string key(name);
  PermissionAnswer answer = Answer(key);
  Write(name, "check", answer);
  return answer;
}

engine::AwaitableRequest<PermissionAnswer> PermissionService::Request(std::string_view name) {
  Pending& pending = pending_.emplace_back(Pending{std::string(name), {}, std::nullopt});
  engine::AwaitableRequest<PermissionAnswer> request = pending.request;
  // Ask may deliver at once (and so touch pending_): take the copy first.
  Ask(std::string(name));
  return request;
}

size_t PermissionService::PendingCount() const {
  return pending_.size();
}

void PermissionService::Deliver(const std::string& name, PermissionAnswer answer) {
  for (Pending& pending : pending_) {
    if (pending.name == name && !pending.answer) pending.answer = answer;
  }
}

double PermissionService::NextTickIn(const engine::Time&) const {
  bool answered = std::any_of(pending_.begin(), pending_.end(),
                              [](const Pending& p) { return p.answer.has_value(); });
  return answered ? 0 : engine::kNothingDue;
}

void PermissionService::Tick(const engine::Time&) {
  // Completing may let a routine issue a new request on its next resume; that one is appended
  // and waits for a later Tick, so take the answered ones out first.
  std::vector<Pending> answered;
  auto split = std::stable_partition(pending_.begin(), pending_.end(),
                                     [](const Pending& p) { return !p.answer.has_value(); });
  std::move(split, pending_.end(), std::back_inserter(answered));
  pending_.erase(split, pending_.end());
  for (Pending& pending : answered) {
    Write(pending.name, "request", *pending.answer);
    pending.request.Complete(*pending.answer);
  }
}

void PermissionService::Write(std::string_view name, std::string_view action,
                              PermissionAnswer answer) {
  if (!trace_) return;
  std::string detail(name);
  detail.append(" ").append(action).append(" ").append(ToString(answer));
  trace_->Write("permission", detail);
}

}  // namespace device
