// Plays a scenario against a running app: setup commands, time, a child's input and checks.
// Exit codes: 0 every expectation held, 1 the first that failed, 2 a command that cannot run.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "app/scenario.h"
#include "app/trace_window.h"

namespace engine {
class World;
}
namespace scenes {
class Registry;
}

namespace app {

struct StepResult {
  enum Kind { Ok, Failed, Broken } kind = Ok;
  std::string message;  // "expected ..., found ..." or the reason it cannot run
  static StepResult Pass() { return {}; }
  static StepResult Fail(std::string m) { return {Failed, std::move(m)}; }
  static StepResult Break(std::string m) { return {Broken, std::move(m)}; }
};

// What the runner needs of the app; the app adds a handler for every command whose service
// it has (by Command::Key(): "net", "key", "expect pref", "ad close"...).
struct RunnerHost {
  engine::World* world = nullptr;
  const scenes::Registry* registry = nullptr;
  std::function<void()> frame;
  double step = 1.0 / 60;  // seconds per frame
  // Set by the runner during a frame whose picture a screenshot will write: the app draws it
  // in that frame's render phase, as the window does.
  bool drawFrame = false;
  // Writes the picture of the last frame drawn, or (drawNow) the world as it is now, when the
  // commands since that frame may have changed what it shows.
  std::function<bool(const std::string& path, bool drawNow, std::string& error)> screenshot;
  std::string screenshotDir;  // empty: screenshots are skipped
  // Asked before each frame: non-empty, the reason the run ends there ("stopped by SIGTERM").
  std::function<std::string()> stopRequested;
  std::map<std::string, std::function<StepResult(const Command&)>> handlers;
};

class ScenarioRunner {
 public:
  // `host.world` is set: the trace is followed from here on.
  explicit ScenarioRunner(RunnerHost& host);

  // Runs every command; prints the failure (file, line, what) to stderr and returns the code.
  int Run(const Scenario& scenario);
  // `screenshotFollows`: only checks stand between this command and a screenshot.
  StepResult RunCommand(const Command& command, bool screenshotFollows = false);
  // The trace lines kept for the `expect trace` checks to come.
  size_t RetainedTraceLines() const { return traceWindow_.Retained(); }

 private:
  // Every command but time and screenshots, inside the world's CallIn.
  StepResult Dispatch(const Command& command);
  // `drawLast`: the last frame's picture is kept for a screenshot.
  StepResult RunFrames(int64_t frames, bool drawLast);
  StepResult Expect(const Command& command);
  // `expect field CLASS.FIELD VALUE`: the field of the live component of that class.
  StepResult ExpectField(const Command& command);
  StepResult Tap(const Command& command);
  StepResult Call(const Command& command);
  StepResult Screenshot(const Command& command);

  RunnerHost& host_;
  TraceWindow traceWindow_;
  bool pictureCurrent_ = false;  // the last frame drew, and only checks ran since
};

}  // namespace app
