// The trace lines a scenario's later `expect trace` and `expect no-trace` can still match, and
// those checks: lines since the last match that hold a text some later check looks for.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Trace;
}

namespace app {

// Lines arrive from any thread (the trace's sinks); the checks run on the runner's thread.
class TraceWindow {
 public:
  explicit TraceWindow(engine::Trace& trace);
  ~TraceWindow();
  TraceWindow(const TraceWindow&) = delete;
  TraceWindow& operator=(const TraceWindow&) = delete;

  // The texts of the checks still to run, once each time it is looked for; until this is
  // called every line is kept (from the last match on).
  void Await(std::string_view text);
  // A check has run: its text is looked for one time fewer.
  void Done(std::string_view text);

  // `expect trace`: whether a kept line holds `text`; the first that does and the lines before
  // it are dropped.
  bool Match(std::string_view text);
  // `expect no-trace`: the first kept line holding `text`, which stays.
  std::optional<std::string> Find(std::string_view text) const;

  size_t Retained() const;

 private:
  void Add(std::string line);

  engine::Trace& trace_;
  int sink_;
  mutable std::mutex mutex_;
  std::deque<std::string> lines_;
  // nullopt: the checks to come are not known, so every line may be matched.
  std::optional<std::map<std::string, int, std::less<>>> awaited_;
};

}  // namespace app
