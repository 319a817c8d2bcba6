// tinyphone: a pretend smartphone for small children. A window when a display is present,
// headless (scenario or tour) with --headless or --scenario.
#include <iostream>

#include "app/app.h"
#include "app/options.h"
#include "app/single_instance.h"

int main(int argc, char** argv) {
  app::Options options;
  if (auto code = app::ParseCommandLine(argc, argv, options)) return *code;
  // One phone per user: a second start must not play a second soundtrack over the first, nor
  // open the store the first is writing. Headless runs, and windows with their own data
  // folder, stand apart.
  std::unique_ptr<app::SingleInstance> instance;
  if (!options.headless && !options.ownDataDir) {
    std::string folder = app::SingleInstance::LockFolder(options.dataDir);
    instance = app::SingleInstance::Claim(folder);
    if (!instance) {
      if (app::SingleInstance::AskToRaise(folder))
        std::cout << "tinyphone: already running: its window was asked to come to the front\n";
      else
        std::cout << "tinyphone: already running\n";
      return 0;
    }
  }
  app::App tinyphone(options);
  tinyphone.HoldInstance(std::move(instance));
  if (!options.headless) {
    if (int code = tinyphone.OpenWindow(); code != 0) return code;
  }
  if (int code = tinyphone.Start(); code != 0) return code;
  return options.headless ? tinyphone.RunHeadless() : tinyphone.RunDesktop();
}
