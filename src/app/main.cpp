// tinyphone: a pretend smartphone for small children. A window when a display is present,
// headless (scenario or tour) with --headless or --scenario.
#include "app/app.h"
#include "app/options.h"

int main(int argc, char** argv) {
  app::Options options;
  if (auto code = app::ParseCommandLine(argc, argv, options)) return *code;
  app::App tinyphone(options);
  if (int code = tinyphone.Start(); code != 0) return code;
  return options.headless ? tinyphone.RunHeadless() : tinyphone.RunDesktop();
}
