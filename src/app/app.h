// The running app: one world with the platform services of the chosen backends, the registry
// of scene types, the scene files, and the scenario host that automation drives it through.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/scenario_runner.h"

namespace engine {
class World;
}
namespace scenes {
class Registry;
class SceneFileSource;
}  // namespace scenes
namespace render {
class Renderer;
class Window;
}  // namespace render

namespace app {

class PlatformServices;
class SingleInstance;

class App {
 public:
  explicit App(Options options);
  ~App();

  // Sets up the services and loads the boot scene. 0, or 2 with a one-line message printed.
  int Start();
  // Headless: the scenario (or the tour) on the fixed-step clock.
  int RunHeadless();
  // Opens the window before Start, so that it shows while the boot screen loads: 0, or 2 with a
  // one-line message printed (no display...).
  int OpenWindow();
  // The window (opened now if it is not yet); returns when the user closes it (or the app quits
  // itself).
  int RunDesktop();

  engine::World& world() { return *world_; }
  const scenes::Registry& registry() const { return *registry_; }
  RunnerHost& host() { return host_; }
  const Options& options() const { return options_; }
  static std::map<int, std::vector<std::string>> SceneFiles();
  // The window's claim to be the user's one phone: held while it runs, asked to raise it.
  void HoldInstance(std::unique_ptr<SingleInstance> instance);

 private:
  bool OpenOffscreen(std::string& error);
  bool Screenshot(const std::string& path, bool drawNow, std::string& error);
  bool OpenTrace(std::string& error);
  // Closes the services and the trace: `code`, or 2 (with a one-line message) when what was
  // recorded did not reach its file.
  int Finish(int code);
  // A picture that could not be decoded shows nothing, a text no installed font has every
  // character of shows boxes; the log says which and why.
  void LogSpriteErrors(render::Renderer& renderer);

  Options options_;
  std::unique_ptr<scenes::Registry> registry_;
  std::unique_ptr<engine::World> world_;
  std::unique_ptr<scenes::SceneFileSource> scenes_;
  std::unique_ptr<PlatformServices> services_;
  std::unique_ptr<render::Renderer> offscreen_;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> traceFile_{nullptr, &std::fclose};
  RunnerHost host_;
  std::unique_ptr<SingleInstance> instance_;
  std::unique_ptr<render::Window> window_;
};

}  // namespace app
