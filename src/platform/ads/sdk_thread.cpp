/*
 * Runs queued tasks one at a time on a single thread, sleeping until the earliest is due. One
 * mutex guards the queue and flags; wake_ rouses the loop and idle_ those waiting in Flush.
 */
#include "platform/ads/sdk_thread.h"

namespace adsdk {

SdkThread::SdkThread() : thread_([this] { Loop(); }) {}

SdkThread::~SdkThread() {
  Stop();
}

void SdkThread::Run(std::function<void()> task, Clock::time_point due) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    tasks_.emplace(due, std::move(task));
  }
  wake_.notify_all();
}

void SdkThread::Flush() {
  std::unique_lock lock(mutex_);
  // A task that flushed its own thread would wait for itself forever.
  if (std::this_thread::get_id() == thread_.get_id()) return;
  idle_.wait(lock, [this] {
    return stopping_ || (!running_ && (tasks_.empty() || tasks_.begin()->first > Clock::now()));
  });
}

void SdkThread::Stop() {
  {
    std::lock_guard lock(mutex_);
    if (stopping_ && !thread_.joinable()) return;
    stopping_ = true;
    tasks_.clear();
  }
  wake_.notify_all();
  idle_.notify_all();
  // A thread can't join itself, so a Stop from within a task leaves the join to a later call.
  if (thread_.joinable() && std::this_thread::get_id() != thread_.get_id()) thread_.join();
}

void SdkThread::Loop() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (tasks_.empty()) {
      idle_.notify_all();
      wake_.wait(lock);
      continue;
    }
    auto first = tasks_.begin();
    if (first->first > Clock::now()) {
      idle_.notify_all();
      wake_.wait_until(lock, first->first);
      continue;
    }
    auto task = std::move(first->second);
    tasks_.erase(first);
    running_ = true;
    // Unlocked while the task runs, so that it can call Run itself.
    lock.unlock();
    task();
    lock.lock();
    running_ = false;
  }
  idle_.notify_all();
}

}  // namespace adsdk
