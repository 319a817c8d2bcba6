// SIGTERM and SIGINT as a request to stop the headless run: it ends at the next frame with its
// trace flushed, where the signal's default action would lose the lines still in the buffer.
#pragma once

#include <string>

namespace app {

// One at a time in a process: the handlers are the process's own. The previous ones come back
// when it goes; a second signal while the run winds down ends the process at once.
class StopSignal {
 public:
  StopSignal();
  ~StopSignal();
  StopSignal(const StopSignal&) = delete;
  StopSignal& operator=(const StopSignal&) = delete;

  // The signal caught, 0 while none was.
  int Caught() const;
  // "stopped by SIGTERM", or empty while no signal was caught.
  std::string Reason() const;
  // The exit code of a run that was stopped: 128 + the signal, as a shell reports one it killed.
  int ExitCode() const { return 128 + Caught(); }
};

}  // namespace app
