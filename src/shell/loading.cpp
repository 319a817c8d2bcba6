// The boot sequence: "Checking Connection", "Prepare" (5 s), "Loading" (0.5 s), then the
// phone scene with a progress bar. Its waits are real time, so a time scale of 0 cannot stall it.
#include "shell/loading.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "ads/ad_manager.h"
#include "net/net_check.h"
#include "platform/device/culture.h"
#include "platform/engine/world.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace {
constexpr int kPhoneScene = 1;
constexpr double kPrepareSeconds = 5.0;
constexpr double kLoadingSeconds = 0.5;
constexpr double kBreathSeconds = 1.2;
constexpr double kBreathDepth = 0.06;
constexpr double kTwoPi = 6.283185307179586;
}  // namespace

float Loading::BarFill(float progress) {
  return std::clamp(progress / 0.9f, 0.0f, 1.0f);
}

void Loading::OnStart() {
  StartRoutine(IenumLoadScene());
}

void Loading::SetLabel(const char* text) {
  if (labelTxt) labelTxt->SetText(text);
}

void Loading::ShowProgress(float progress) {
  float p = BarFill(progress);
  if (loadBar) loadBar->fillAmount = p;
  if (!loadTxt) return;
  // Looked up at each use: a scenario may switch the culture while the boot runs.
  auto* culture = world().services().Find<device::Culture>();
  std::string number = culture ? culture->FormatNumberF0(p * 100.0)
                               : std::to_string(static_cast<long>(std::lround(p * 100.0)));
  loadTxt->SetText(number + "%");
}

engine::Routine Loading::IenumBreathe() {
  const double start = world().time().realtimeSinceStartup;
  while (preparing_) {
    if (logo) {
      const double t = world().time().realtimeSinceStartup - start;
      const auto size =
          static_cast<float>(1 + kBreathDepth * std::sin(kTwoPi * t / kBreathSeconds));
      logo->scale = {size, size};
    }
    co_await engine::NextFrame{};
  }
}

engine::Routine Loading::IenumLoadScene() {
  SetLabel("Checking Connection");
  // No NetCheck at all reads as not connected: the boot waits behind the warning, as it does
  // for any other missing connection.
  while (!NetCheck::Inc() || !NetCheck::Inc()->isConnected) co_await engine::NextFrame{};
  co_await engine::EndOfFrame{};
  SetLabel("Prepare");
  if (auto* ads = AdManager::Instance()) ads->Initialized();
  preparing_ = true;
  StartRoutine(IenumBreathe());
  co_await engine::RealSeconds(kPrepareSeconds);
  preparing_ = false;
  if (logo) logo->scale = {1, 1};
  SetLabel("Loading");
  co_await engine::RealSeconds(kLoadingSeconds);
  auto load = world().LoadSceneAsync(kPhoneScene);
  while (!load->isDone()) {
    ShowProgress(load->progress());
    co_await engine::NextFrame{};
  }
}
