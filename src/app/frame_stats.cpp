#include "app/frame_stats.h"

#include <cinttypes>

namespace app {

namespace {

// Nanoseconds on the monotonic clock, which every process on the machine shares: a watcher
// compares them with its own time of starting the app.
long long Nanoseconds(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

}  // namespace

bool FrameStats::Open(const std::string& path) {
  if (path.empty()) return true;
  file_.reset(std::fopen(path.c_str(), "w"));
  return file_ != nullptr;
}

void FrameStats::Presented() {
  if (!file_) return;
  if (++presented_ == 1) {
    auto now = std::chrono::steady_clock::now();
    std::fprintf(file_.get(), "first-present %lld\n", Nanoseconds(now));
    Write(now);
  }
}

void FrameStats::Turn() {
  if (!file_) return;
  ++frames_;
  auto now = std::chrono::steady_clock::now();
  if (now - lastWrite_ >= std::chrono::milliseconds(250)) Write(now);
}

void FrameStats::Write(std::chrono::steady_clock::time_point now) {
  lastWrite_ = now;
  std::fprintf(file_.get(), "at %lld frames %" PRIu64 " drawn %" PRIu64 " presented %" PRIu64 "\n",
               Nanoseconds(now), frames_, drawn_, presented_);
  std::fflush(file_.get());
}

}  // namespace app
