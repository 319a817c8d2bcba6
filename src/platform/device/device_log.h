// The engine's debug log: each line goes to the trace as "log TEXT" and, when the desktop app
// is asked to (--log), to standard error as well.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {
class Trace;
}

namespace device {

class DeviceLog {
 public:
  explicit DeviceLog(engine::Trace& trace, bool echoToStderr = false)
      : trace_(trace), echoToStderr_(echoToStderr) {}

  // Line breaks and other control characters become spaces: one log call is one trace line.
  void Write(std::string_view text);
  // For the services that take a logger (preference store, key store, URL opener, culture).
  // The log must outlive what it is given to.
  std::function<void(std::string)> AsLogger() {
    return [this](std::string line) { Write(line); };
  }

 private:
  engine::Trace& trace_;
  bool echoToStderr_;
};

}  // namespace device
