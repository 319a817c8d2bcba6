// The one sink for everything observable: sounds, activations, flags, ad calls, URLs, logs.
// Lines read "FRAME TIME KIND DETAIL"; headless runs print them, tests read them back.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct TraceLine {
  uint64_t frame = 0;
  double time = 0;  // real time in seconds
  std::string kind;
  std::string detail;

  std::string Format() const;  // "FRAME TIME KIND DETAIL"
};

class Trace {
 public:
  using Sink = std::function<void(const TraceLine&)>;

  // Any thread may write; sinks are called with the trace's lock held, in writing order.
  void Write(std::string_view kind, std::string_view detail);
  int AddSink(Sink sink);
  void RemoveSink(int id);
  // The frame and real time that lines written from now on carry. The frame sets it as it
  // advances its clocks; a line from a worker thread reads it under the lock, never the clocks.
  void SetTime(uint64_t frame, double realTime);

  // Keeps every line in memory (tests and the scenario runner's `expect trace`).
  void KeepLines(bool keep);
  std::vector<TraceLine> Lines() const;

 private:
  mutable std::recursive_mutex mutex_;
  std::vector<std::pair<int, Sink>> sinks_;
  int nextId_ = 1;
  uint64_t frame_ = 0;
  double realTime_ = 0;
  bool keep_ = false;
  std::vector<TraceLine> lines_;
};

}  // namespace engine
