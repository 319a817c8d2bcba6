// The runtime-permission service: checks and requests of a permission by its platform name
// ("android.permission.CAMERA"), answered granted, should-ask or denied, every one traced.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/awaitable_request.h"
#include "platform/engine/enum_names.h"
#include "platform/engine/ticker.h"

namespace engine {
class Trace;
}

namespace device {

enum class PermissionAnswer { Granted, ShouldAsk, Denied };

// The words of the trace and of the scenario command.
inline constexpr std::array<engine::EnumName<PermissionAnswer>, 3> kPermissionAnswerNames{{
    {PermissionAnswer::Granted, "granted"},
    {PermissionAnswer::ShouldAsk, "should-ask"},
    {PermissionAnswer::Denied, "denied"},
}};
constexpr std::string_view ToString(PermissionAnswer answer) {
  return engine::NameOf(kPermissionAnswerNames, answer);
}
constexpr std::optional<PermissionAnswer> ParsePermissionAnswer(std::string_view text) {
  return engine::ValueOf(kPermissionAnswerNames, text);
}

// Check and Request are the same for every backend: the trace lines "NAME check ANSWER" and
// "NAME request ANSWER" come from here. A backend says what the current state is (Answer) and
// how the user is asked (Ask), which ends, now or later, in Deliver on the main thread.
// Answers reach the awaiting request during a later Tick, never inside Request, so a routine
// that awaits one always suspends at least one frame, as with a real dialog.
//
// The desktop backend is a subclass whose Ask shows the settings dialog; it belongs with that
// dialog and is not written yet. Until then the app runs the simulated one.
class PermissionService : public engine::Ticker {
 public:
  explicit PermissionService(engine::Trace* trace = nullptr) : trace_(trace) {}
  PermissionService(const PermissionService&) = delete;
  PermissionService& operator=(const PermissionService&) = delete;
  ~PermissionService() override = default;

  PermissionAnswer Check(std::string_view name);
  // `auto answer = co_await service.Request("android.permission.CAMERA");`
  engine::AwaitableRequest<PermissionAnswer> Request(std::string_view name);
  // Requests asked and not answered yet.
  size_t PendingCount() const;

  void Tick(const engine::Time& time) override;
  // Answers arrive in the frames that give them (a tap, a request's own check).
  double NextTickIn(const engine::Time&) const override;
  void SetTrace(engine::Trace* trace) { trace_ = trace; }

 protected:
  virtual PermissionAnswer Answer(const std::string& name) = 0;
  // Asks the user about `name`; ends in one Deliver(name, ...) for it, now or later.
  virtual void Ask(const std::string& name) = 0;
  // Answers every request for `name` still waiting; they complete on the next Tick.
  void Deliver(const std::string& name, PermissionAnswer answer);

 private:
  struct Pending {
    std::string name;
    engine::AwaitableRequest<PermissionAnswer> request;
    std::optional<PermissionAnswer> answer;
  };
  void Write(std::string_view name, std::string_view action, PermissionAnswer answer);

  engine::Trace* trace_;
  std::vector<Pending> pending_;
};

}  // namespace device
