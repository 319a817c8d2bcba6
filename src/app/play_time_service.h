// The parents' play-time keeper as one of the run's services: the same keeper on the desktop and
// headless, where it also answers the scenario's `playtime` commands.
#pragma once

#include <string>

namespace app {

struct MadeService;
struct ServiceContext;

std::string DesktopPlayTime(ServiceContext& context, MadeService& made);
std::string SimulatedPlayTime(ServiceContext& context, MadeService& made);

}  // namespace app
