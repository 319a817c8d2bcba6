// The kinds of platform service a run chooses between desktop and simulated, in one table:
// each kind's name (as --sim names it), how each backend is made, and what it answers.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/options.h"
#include "app/scenario_runner.h"

namespace engine {
class World;
}
namespace audio {
class AudioSystem;
}
namespace device {
class DeviceLog;
}

namespace app {

class GrownUpGate;

// What a factory may use: the run, and the services made before every kind.
struct ServiceContext {
  engine::World& world;
  const Options& options;
  RunnerHost& host;
  device::DeviceLog& log;
  GrownUpGate& gate;
  audio::AudioSystem* audio = nullptr;  // once the audio kind is made
};

// One backend as a factory made it: the objects it owns and its parts in the run.
struct MadeService {
  using Handler = std::function<StepResult(const Command&)>;

  MadeService() = default;
  ~MadeService() { Drop(); }
  MadeService(const MadeService&) = delete;
  MadeService& operator=(const MadeService&) = delete;

  // Keeps the object for as long as the services live (or, `goesAtDetach`, until Detach).
  template <class T>
  T* Keep(std::unique_ptr<T> object) {
    T* kept = object.get();
    objects.push_back(std::shared_ptr<T>(std::move(object)));
    return kept;
  }
  // The objects go in the reverse order they were kept.
  void Drop() {
    while (!objects.empty()) objects.pop_back();
  }

  std::vector<std::shared_ptr<void>> objects;
  bool goesAtDetach = false;           // it hooks into the world's frame until the world goes
  std::function<void()> detach;        // before the world goes: what it hooked in unhooks
  std::function<void()> firstFrame;    // once the first frame is up
  std::function<std::string()> close;  // at the end of a run: empty, or the one-line reason
  std::vector<std::pair<std::string, Handler>> commands;  // the scenario commands it answers
};

struct ServiceKind {
  std::string_view name;
  // Empty, or the one-line reason the backend cannot be had.
  std::string (*desktop)(ServiceContext& context, MadeService& made);
  std::string (*simulated)(ServiceContext& context, MadeService& made);
};

// Every kind, in the order they are made (a kind may use one made before it); they go in
// the reverse order.
std::span<const ServiceKind> ServiceKinds();

}  // namespace app
