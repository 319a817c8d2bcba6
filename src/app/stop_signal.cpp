#include "app/stop_signal.h"

#include <atomic>
#include <csignal>
#include <iterator>

namespace app {

namespace {

// Written by the handler, read by the frame loop: lock-free, so safe in a handler.
std::atomic<int> caught{0};
static_assert(std::atomic<int>::is_always_lock_free);

constexpr int kSignals[] = {SIGTERM, SIGINT};
struct sigaction previous[std::size(kSignals)];

void OnSignal(int signal) {
  caught.store(signal, std::memory_order_relaxed);
}

}  // namespace

StopSignal::StopSignal() {
  caught.store(0);
  struct sigaction action {};
  action.sa_handler = &OnSignal;
  sigemptyset(&action.sa_mask);
  // SA_RESETHAND: the first signal asks, a second one (a run stuck on its way out) kills.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &action, &previous[i]);
}

StopSignal::~StopSignal() {
  for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &previous[i], nullptr);
}

int StopSignal::Caught() const {
  return caught.load(std::memory_order_relaxed);
}

std::string StopSignal::Reason() const {
  int signal = Caught();
  if (signal == 0) return "";
  return std::string("stopped by ") + (signal == SIGTERM ? "SIGTERM" : "SIGINT");
}

}  // namespace app
