/*
 * Builds the play-time keeper, the corner screen and the corner door, and ties them into the
 * world. Both entry points go through MakeKeeper; the simulated one then adds a scenario command
 * that drives the same keeper. Keeper and door reach the screen through one shared pointer cell,
 * which is filled once the screen exists and emptied at detach.
 */
#include "app/play_time_service.h"

#include <filesystem>

#include "app/grown_up_gate.h"
#include "app/service_kinds.h"
#include "corner/corner_screen.h"
#include "corner/play_time_keeper.h"
#include "platform/audio/audio_system.h"
#include "platform/device/device_clock.h"
#include "platform/device/device_log.h"
#include "platform/device/gallery_saver.h"
#include "platform/device/preferences.h"
#include "platform/engine/world.h"
#include "shell/corner_door.h"

namespace app {

namespace {

corner::PlayTimeKeeper* MakeKeeper(ServiceContext& c, MadeService& made) {
  auto& services = c.world.services();
  // The corner is made after its keeper and goes before it; the sleep screen opens it by name.
  auto corner = std::make_shared<corner::CornerScreen*>(nullptr);
  // The screen's constructor needs the keeper, so the keeper gets the cell instead; while the cell
  // is null, asking to show the corner does nothing.
  auto* keeper = made.Keep(std::make_unique<corner::PlayTimeKeeper>(corner::PlayTimeKeeper::Parts{
      c.world, *services.Find<device::Preferences>(), *services.Find<device::DeviceClock>(), c.log,
      c.audio ? &c.audio->mixer() : nullptr, services.Find<device::GallerySaver>(),
      [gate = &c.gate](const std::string& what, std::function<void()> pass) {
        gate->Ask(what, std::move(pass), "This is for grown-ups.");
      },
      [corner] {
        if (*corner) (*corner)->Show();
      }}));
  c.world.AddTicker(keeper);
  services.Provide(keeper);
  // The album the camera's photos go to, as the gallery store names it.
  auto* gallery = services.Find<device::GallerySaver>();
  // "x" is a dummy photo name: only the folder above it is kept. Without a gallery the path stays
  // empty.
  std::filesystem::path photos =
      gallery
          ? std::filesystem::path(gallery->store().PathOf(device::GallerySaver::kCameraAlbum, "x"))
                .parent_path()
          : std::filesystem::path();
  *corner = made.Keep(
      std::make_unique<corner::CornerScreen>(c.world, *keeper, corner::PhotoFolder(photos)));
  auto* door = made.Keep(std::make_unique<shell::CornerDoor>(shell::CornerDoor{[corner] {
    if (*corner) (*corner)->Show();
  }}));
  services.Provide(door);
  // Its sleep screen lives in the world: it goes while the world still stands.
  made.goesAtDetach = true;
  // Emptying the cell turns later show requests into no-ops instead of calls on a destroyed
  // screen.
  made.detach = [world = &c.world, keeper, corner] {
    world->RemoveTicker(keeper);
    *corner = nullptr;
  };
  return keeper;
}

}  // namespace

std::string DesktopPlayTime(ServiceContext& c, MadeService& made) {
  MakeKeeper(c, made);
  return "";
}

std::string SimulatedPlayTime(ServiceContext& c, MadeService& made) {
  auto* keeper = MakeKeeper(c, made);
  // CheckArgs has already limited the words, so they are indexed and converted unchecked: `limit
  // off` sets 0, and whatever is not `limit` is `quiet`.
  made.commands.emplace_back("playtime", [keeper](const Command& command) {
    const auto& a = command.args;
    if (a[0] == "limit") {
      if (!keeper->SetLimit(a[1] == "off" ? 0 : std::stoi(a[1])))
        return StepResult::Break("playtime limit: " + a[1] + " is none of 10, 15, 20, 30, 45, 60");
    } else if (a[1] == "off") {
      keeper->SetQuietHours(std::nullopt);
    } else {
      keeper->SetQuietHours(
          corner::QuietHours{*corner::ReadClockTime(a[1]), *corner::ReadClockTime(a[2])});
    }
    return StepResult::Pass();
  });
  return "";
}

}  // namespace app
