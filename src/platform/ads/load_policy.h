// Decides whether an ad load fills and how long it takes: scripted by scenario commands for the
// simulated networks, by fill chances and latencies from the boot scene for the desktop test ads.
#pragma once

#include <map>
#include <mutex>
#include <random>
#include <utility>

#include "platform/ads/ad_kinds.h"

namespace adsdk {

struct LoadOutcome {
  bool fill = false;
  double seconds = 0;  // latency on a wall clock; deterministic runs answer one frame later
};

class LoadPolicy {
 public:
  virtual ~LoadPolicy() = default;
  virtual LoadOutcome Decide(Network network, AdKind kind) = 0;
  // Whether a video ad counts down and finishes by itself (a child watching a test ad), or
  // waits for someone to say how it ended (scenarios).
  virtual bool VideoPlaysByItself() const = 0;
  // Seconds after which a network that loads by itself tries again after no fill; 0 never.
  virtual double RetrySeconds() const = 0;
};

// Simulated networks: `ads NETWORK KIND fill|nofill`; everything starts as nofill.
class ScriptedLoads : public LoadPolicy {
 public:
  void Set(Network network, AdKind kind, bool fill);
  bool Fills(Network network, AdKind kind) const;
  LoadOutcome Decide(Network network, AdKind kind) override;
  bool VideoPlaysByItself() const override { return false; }
  double RetrySeconds() const override { return 0; }

 private:
  mutable std::mutex mutex_;
  std::map<std::pair<Network, AdKind>, bool> fill_;
};

// A platform without the networks' SDKs (the desktop): every load reports no fill, at once,
// and nothing tries again, so the house ad serves.
class NoSdkLoads : public LoadPolicy {
 public:
  LoadOutcome Decide(Network, AdKind) override { return {false, 0}; }
  bool VideoPlaysByItself() const override { return true; }
  double RetrySeconds() const override { return 0; }
};

// Desktop test ads: each load fills with a chance after a latency, per network and kind.
class TestAdLoads : public LoadPolicy {
 public:
  struct Setting {
    double fillChance = 0.5;
    double seconds = 1.5;
  };
  explicit TestAdLoads(unsigned seed) : random_(seed) {}
  void Set(Network network, AdKind kind, Setting setting);
  LoadOutcome Decide(Network network, AdKind kind) override;
  bool VideoPlaysByItself() const override { return true; }
  double RetrySeconds() const override { return 4; }

 private:
  std::mutex mutex_;
  std::map<std::pair<Network, AdKind>, Setting> settings_;
  std::mt19937 random_;
};

}  // namespace adsdk
