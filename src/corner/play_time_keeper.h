// Keeps the parents' play-time rules while the app runs: counts the day's play, stores it,
// lets the current step finish when time is up, and puts the phone to sleep until a grown-up
// gives more time, quiet hours end or a new day starts.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "corner/play_time_rules.h"
#include "corner/sleep_screen.h"
#include "platform/engine/handle.h"
#include "platform/engine/ticker.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine
namespace device {
class DeviceClock;
class DeviceLog;
class GallerySaver;
class Preferences;
}  // namespace device
namespace audio {
class Mixer;
}

class DeviceCameraController;

namespace corner {

class PlayTimeKeeper final : public engine::Ticker {
 public:
  // The corner's own keys in the preference store.
  static constexpr const char* kLimitKey = "PlayLimitMinutes";
  static constexpr const char* kQuietKey = "PlayQuietHours";
  static constexpr const char* kDayKey = "PlayDay";
  static constexpr const char* kSecondsKey = "PlaySeconds";
  // What the grown-up gave on the sleep screen for the day kept in kDayKey: more seconds of
  // play, and until when (in seconds after that day's midnight) quiet hours or all rules are
  // off. Written only when given, gone when a new day starts.
  static constexpr const char* kExtraKey = "PlayExtraSeconds";
  static constexpr const char* kQuietPassKey = "PlayQuietPassUntil";
  static constexpr const char* kWaivedKey = "PlayWaivedUntil";
  // A playing song or video fades out over this long before the phone sleeps.
  static constexpr double kFadeSeconds = 3;
  static constexpr int kMoreTimeSeconds = 10 * 60;

  struct Parts {
    engine::World& world;
    device::Preferences& preferences;
    device::DeviceClock& clock;
    device::DeviceLog& log;
    audio::Mixer* mixer = nullptr;            // the fades; none, no fades
    device::GallerySaver* gallery = nullptr;  // sleep waits for its saves
    // Asks a grown-up before `what` happens; runs `pass` once if one answered.
    std::function<void(const std::string& what, std::function<void()> pass)> askGrownUp;
    // Opens the parents' corner (past the gate already); none, no such choice works.
    std::function<void()> openCorner;
  };

  explicit PlayTimeKeeper(Parts parts);
  ~PlayTimeKeeper() override;
  PlayTimeKeeper(const PlayTimeKeeper&) = delete;
  PlayTimeKeeper& operator=(const PlayTimeKeeper&) = delete;

  // Stored, then applied at once. 0 is no limit; false for a value none of the choices.
  bool SetLimit(int minutes);
  // nullopt: no quiet hours.
  void SetQuietHours(const std::optional<QuietHours>& quiet);
  int limit() const { return limit_; }
  const std::optional<QuietHours>& quietHours() const { return quiet_; }
  int playedSeconds() const { return counter_.seconds(); }

  // The window: minimised or hidden, play does not count.
  void SetVisible(bool visible) { visible_ = visible; }

  bool asleep() const { return state_ == State::Asleep; }
  void GiveMoreTime();
  void WaiveUntilTomorrow();

  void Tick(const engine::Time& time) override;
  // Play is counted by the clock's seconds and the rules judged on them; winding down fades
  // every frame.
  double NextTickIn(const engine::Time&) const override {
    return state_ == State::WindingDown ? 0 : 1;
  }

 private:
  enum class State { Awake, WindingDown, Asleep };
  void ReadSettings();
  void StorePlayed();
  void RestoreGrants();
  // The stored grant's seconds; none, with one log line, when it cannot be used.
  std::optional<int> StoredGrant(const char* key, bool dated);
  void StoreGrants();
  void ForgetGrants();
  bool PhotoUnderway() const;
  void BeginWindDown();
  void FallAsleep();
  void WakeUp();
  void ShowYawn(bool yawning);
  // Asleep nothing of the child's runs: capture and listening stop, and are resumed on waking
  // so the screen underneath comes back as it was left.
  void HoldApps();
  void ResumeApps();

  Parts parts_;
  int limit_ = 0;
  std::optional<QuietHours> quiet_;
  PlayTimeCounter counter_;
  Grants grants_;
  State state_ = State::Awake;
  double windingFor_ = 0;
  bool visible_ = true;
  int lastMinute_ = 0;
  SleepScreen screen_;
  engine::Handle<engine::GameObject> yawn_;
  std::vector<engine::Handle<DeviceCameraController>> heldCameras_;
  bool heldListening_ = false;
};

}  // namespace corner
