#include "platform/ads/stand_in_core.h"

#include <chrono>

#include "platform/engine/world.h"

namespace adsdk {

StandInCore::StandInCore(engine::World& world, Network network, std::shared_ptr<LoadPolicy> policy,
                         std::shared_ptr<AdScreen> screen)
    : world_(&world),
      network_(network),
      policy_(std::move(policy)),
      screen_(std::move(screen)),
      poster_(world.queue().poster()) {}

StandInCore::~StandInCore() {
  Detach();
}

void StandInCore::Detach() {
  thread_.Stop();
  world_ = nullptr;
  MarkDead();
}

void StandInCore::Trace(std::string_view what, std::string_view detail) {
  if (!world_) return;
  std::string line = std::string(NetworkName(network_)) + "." + std::string(what);
  if (!detail.empty()) line += " " + std::string(detail);
  world_->trace().Write("ad", line);
}

void StandInCore::TraceFromSdk(std::string what, std::string detail) {
  std::string line = std::string(NetworkName(network_)) + "." + what;
  if (!detail.empty()) line += " " + detail;
  // The queue runs on the main thread, where the trace's clock may be read safely; the world
  // is there while the core is attached.
  PostToMain([this, line] { world_->trace().Write("ad", line); });
}

void StandInCore::PostToMain(std::function<void()> work) {
  poster_.Post(*this, std::move(work));
}

void StandInCore::PostToMain(engine::WeakTarget also, std::function<void()> work) {
  poster_.Post(*this, [also = std::move(also), work = std::move(work)] {
    if (also.Alive()) work();
  });
}

void StandInCore::AfterLoad(double seconds, std::function<void()> report) {
  if (!world_) return;
  if (world_->deterministic()) {
    // The SDK thread gets the report only at the due frame's queue drain, and what it posts
    // meanwhile runs right after (the drain takes up a closure's posts next): nothing can
    // take it earlier (a scenario command settling the queue) or later, whatever the
    // machine's speed.
    auto ticket = world_->queue().Reserve(world_->time().frameCount + 1,
                                          std::string(NetworkName(network_)) + " load");
    ticket.Post(*this, [this, report = std::move(report)]() mutable {
      thread_.Run(std::move(report));
      thread_.Flush();
    });
    return;
  }
  auto due = SdkThread::Clock::now() + std::chrono::duration_cast<SdkThread::Clock::duration>(
                                           std::chrono::duration<double>(seconds));
  thread_.Run(std::move(report), due);
}

void StandInCore::Report(std::function<void()> report) {
  if (!world_) return;
  if (world_->deterministic()) {
    // Handed to the SDK thread from the main thread's next queue drain, which then waits for
    // it, so what it posts lands in that same drain: the frame of the report never depends on
    // how quickly the SDK thread got to it.
    poster_.Post(*this, [this, report = std::move(report)]() mutable {
      thread_.Run(std::move(report));
      thread_.Flush();
    });
    return;
  }
  thread_.Run(std::move(report));
}

void StandInCore::Settle() {
  if (!world_) return;
  thread_.Flush();
  world_->queue().Drain(world_->time().frameCount, world_->deterministic());
}

}  // namespace adsdk
