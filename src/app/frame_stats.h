// The window's frame counts for benchmarks: frames run, drawn and presented, and the moment of
// the first present, written to a file as they change so a watcher can read them live.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace app {

class FrameStats {
 public:
  // An empty path counts nothing and writes nothing. False when the file cannot be written.
  bool Open(const std::string& path);
  void Drawn() { ++drawn_; }
  void Presented();
  // Once a frame: writes the counts at most four times a second.
  void Turn();

 private:
  void Write(std::chrono::steady_clock::time_point now);

  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_{nullptr, &std::fclose};
  uint64_t frames_ = 0;
  uint64_t drawn_ = 0;
  uint64_t presented_ = 0;
  std::chrono::steady_clock::time_point lastWrite_;
};

}  // namespace app
