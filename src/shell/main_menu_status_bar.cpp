// The home screen's status bar: the local time, the date and the battery gauge, refreshed
// every frame from the device clock, the culture and the battery.
#include "platform/device/battery.h"
#include "platform/device/culture.h"
#include "platform/device/device_clock.h"
#include "platform/engine/world.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "shell/main_menu_controller.h"

namespace {
constexpr float kLowBattery = 0.15f;
}  // namespace

void MainMenuController::OnFrame() {
  // Looked up every frame: a scenario (or the user) may switch culture or clock at any time.
  auto& services = world().services();
  auto* clock = services.Find<device::DeviceClock>();
  auto* culture = services.Find<device::Culture>();
  if (clock && culture) {
    device::LocalDateTime now = clock->Now();
    now.second = 0;
    std::string key = culture->Name() + ' ' + std::to_string(now.year) + '-' +
                      std::to_string(now.month) + '-' + std::to_string(now.day) + ' ' +
                      std::to_string(now.hour) + ':' + std::to_string(now.minute);
    if (key != shownFor_) {
      shownFor_ = std::move(key);
      if (jam) jam->SetText(culture->FormatShortTime(now));
      if (tanggal) tanggal->SetText(culture->FormatLongDate(now));
    }
  }
  auto* battery = services.Find<device::Battery>();
  ShowBattery(battery ? battery->Level() : device::Battery::kUnknown);
}

void MainMenuController::ShowBattery(float level) {
  if (!fillBattery) return;
  // NaN fails `level >= 0` too: a level that is no number shows as unknown.
  if (level >= 0) {
    fillBattery->fillAmount = level;
    fillBattery->color = level <= kLowBattery ? ui::Color::Red : ui::Color::Green;
  } else {
    fillBattery->fillAmount = 1;
    fillBattery->color = ui::Color::Green;
  }
}
