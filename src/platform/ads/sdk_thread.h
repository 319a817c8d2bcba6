// The thread an ad network's SDK reports on: tasks run in due order, each at its time point, so
// the stand-ins deliver their events off the main thread as the real networks do.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace adsdk {

class SdkThread {
 public:
  using Clock = std::chrono::steady_clock;

  SdkThread();
  ~SdkThread();
  SdkThread(const SdkThread&) = delete;
  SdkThread& operator=(const SdkThread&) = delete;

  // Thread-safe. Tasks due at the same point run in the order they were given.
  void Run(std::function<void()> task, Clock::time_point due = Clock::time_point::min());
  // Blocks until every task due by now has run (scenario commands and tests wait for reports).
  void Flush();
  // Drops pending tasks and ends the thread; later Run calls are ignored.
  void Stop();

 private:
  void Loop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::multimap<Clock::time_point, std::function<void()>> tasks_;
  bool running_ = false;  // a task is executing
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace adsdk
