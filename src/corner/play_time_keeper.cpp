/*
 * Counts the time played in the phone scene and puts the phone to sleep when the limit or the
 * quiet hours say so. Tick drives it: the counter observes the clock, Judge weighs the count,
 * settings and grants, and the state moves from Awake through WindingDown to Asleep and back.
 * HoldApps stops listening and cameras on the way down and notes what it stopped; ResumeApps uses
 * those notes on waking. Settings, the day's count and a grown-up's grants live in the
 * preferences, so they outlast a restart.
 */
#include "corner/play_time_keeper.h"

#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "camera/device_camera_controller.h"
#include "media/music_player.h"
#include "platform/audio/mixer.h"
#include "platform/device/device_clock.h"
#include "platform/device/device_log.h"
#include "platform/device/gallery_saver.h"
#include "platform/device/preferences.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/speech/speech_repeater.h"
#include "platform/ui/built_widgets.h"
#include "platform/ui/image.h"
#include "platform/video/streaming_video_player.h"

namespace corner {

namespace {

constexpr int kPhoneScene = 1;
// Both snapshots name the same two levels, so kAwake undoes what kHushed turns down.
const audio::Snapshot kHushed{"Asleep", {{"master", 0.0f}, {"music", 0.0f}}};
const audio::Snapshot kAwake{"Awake", {{"master", 1.0f}, {"music", 1.0f}}};

template <class T>
void ForEach(engine::World& world, const std::function<void(T&)>& act) {
  world.ForEachObject([&act](engine::GameObject& object) {
    if (auto* t = object.GetComponent<T>()) act(*t);
  });
}

}  // namespace

PlayTimeKeeper::PlayTimeKeeper(Parts parts) : parts_(std::move(parts)), screen_(parts_.world) {
  ReadSettings();
  auto& prefs = parts_.preferences;
  // Another day's total is not today's: the counter starts the new day at 0 when it sees it.
  counter_.Restore(prefs.GetString(kDayKey), prefs.GetInt(kSecondsKey));
  // Starts from the restored count, so the first Tick does not take old minutes for a new one: 754
  // seconds give minute 12. The grants come after Restore because they are dated by the counter's
  // day.
  lastMinute_ = counter_.seconds() / 60;
  RestoreGrants();
}

PlayTimeKeeper::~PlayTimeKeeper() {
  // The yawn is a root object of its own in the world, so nothing here would remove it along with
  // the keeper.
  if (auto* yawn = yawn_.Get()) yawn->Destroy();
}

void PlayTimeKeeper::ReadSettings() {
  auto& prefs = parts_.preferences;
  std::string why;
  // Starts from no limit, so a missing, mistyped or rejected value leaves it at 0, and the latter
  // two are logged. The quiet hours below follow the same pattern.
  limit_ = 0;
  if (auto stored = prefs.Find(kLimitKey)) {
    auto* minutes = std::get_if<int>(&*stored);
    if (!minutes) {
      parts_.log.Write(std::string("play time: ") + kLimitKey + " is not a number: no limit");
    } else if (auto limit = ReadLimit(*minutes, why)) {
      limit_ = *limit;
    } else {
      parts_.log.Write("play time: " + why + ": no limit");
    }
  }
  quiet_.reset();
  if (auto stored = prefs.Find(kQuietKey)) {
    auto* text = std::get_if<std::string>(&*stored);
    if (!text) {
      parts_.log.Write(std::string("play time: ") + kQuietKey + " is not text: no quiet hours");
    } else if (auto quiet = ReadQuietHours(*text, why)) {
      quiet_ = quiet;
    } else {
      parts_.log.Write("play time: " + why + ": no quiet hours");
    }
  }
}

bool PlayTimeKeeper::SetLimit(int minutes) {
  std::string why;
  // Checked before anything is written, so a refused value leaves the stored limit alone. An
  // accepted 0 removes the key, which ReadSettings takes as no limit.
  if (!ReadLimit(minutes, why)) return false;
  if (minutes == 0)
    parts_.preferences.DeleteKey(kLimitKey);
  else
    parts_.preferences.SetInt(kLimitKey, minutes);
  ReadSettings();
  return true;
}

void PlayTimeKeeper::SetQuietHours(const std::optional<QuietHours>& quiet) {
  if (quiet)
    parts_.preferences.SetString(kQuietKey, quiet->ToString());
  else
    parts_.preferences.DeleteKey(kQuietKey);
  ReadSettings();
}

void PlayTimeKeeper::StorePlayed() {
  // The day and the seconds are written together because Restore needs both to tell today's count
  // from an older one.
  parts_.preferences.SetString(kDayKey, counter_.day());
  parts_.preferences.SetInt(kSecondsKey, counter_.seconds());
}

void PlayTimeKeeper::RestoreGrants() {
  // The extra time is a length, while the pass and the waiver are stored as seconds after the
  // day's midnight: 73800 means 20:30. StoredGrant returns nothing when there is no midnight, so
  // the dereferences below happen only with one.
  auto midnight = MidnightOf(counter_.day());
  if (auto extra = StoredGrant(kExtraKey, midnight.has_value())) grants_.extraSeconds = *extra;
  if (auto pass = StoredGrant(kQuietPassKey, midnight.has_value()))
    grants_.quietPassUntil = *midnight + *pass;
  if (auto waived = StoredGrant(kWaivedKey, midnight.has_value()))
    grants_.waivedUntil = *midnight + *waived;
}

std::optional<int> PlayTimeKeeper::StoredGrant(const char* key, bool dated) {
  auto stored = parts_.preferences.Find(key);
  // A key that was never set is the usual case and is not logged; a value that cannot be used is.
  if (!stored) return std::nullopt;
  auto* seconds = std::get_if<int>(&*stored);
  std::string why;
  if (!dated) {
    why = std::string(key) + " has no day it was given for";
  } else if (!seconds) {
    why = std::string(key) + " is not a number";
  } else if (auto grant = ReadGrantSeconds(key, *seconds, why)) {
    return grant;
  }
  parts_.log.Write("play time: " + why + ": not given");
  return std::nullopt;
}

void PlayTimeKeeper::StoreGrants() {
  auto midnight = MidnightOf(counter_.day());
  if (!midnight) return;  // nothing counted yet, so nothing to give on top
  StorePlayed();          // the day the grants are for
  // A grant that is zero, lies before midnight or exceeds kLongestGrantSeconds loses its key
  // instead of being stored. The upper bound is checked before the value is narrowed to int.
  auto keep = [this](const char* key, int64_t seconds) {
    if (seconds > 0 && seconds <= kLongestGrantSeconds)
      parts_.preferences.SetInt(key, static_cast<int>(seconds));
    else if (parts_.preferences.HasKey(key))
      parts_.preferences.DeleteKey(key);
  };
  keep(kExtraKey, grants_.extraSeconds);
  keep(kQuietPassKey, grants_.quietPassUntil - *midnight);
  keep(kWaivedKey, grants_.waivedUntil - *midnight);
}

void PlayTimeKeeper::ForgetGrants() {
  // Clears the stored copies alone; Tick resets grants_ itself.
  for (const char* key : {kExtraKey, kQuietPassKey, kWaivedKey}) {
    if (parts_.preferences.HasKey(key)) parts_.preferences.DeleteKey(key);
  }
}

void PlayTimeKeeper::GiveMoreTime() {
  auto now = parts_.clock.Now();
  // The extra time is counted from the limit, not added to an earlier grant. With a 60-minute
  // limit, 3900 seconds played and kMoreTimeSeconds at 600, it becomes 3900 - 3600 + 600 = 900, so
  // limit and extra together reach 4500, which is 600 past the count.
  Verdict verdict = Judge(limit_, quiet_, counter_.seconds(), grants_, now);
  // Ten more minutes of whatever put the phone to sleep.
  if (verdict.quiet)
    grants_.quietPassUntil = now.ToSeconds() + kMoreTimeSeconds;
  else
    grants_.extraSeconds = counter_.seconds() - limit_ * 60 + kMoreTimeSeconds;
  StoreGrants();
  WakeUp();
}

void PlayTimeKeeper::WaiveUntilTomorrow() {
  grants_.waivedUntil = NextMidnight(parts_.clock.Now());
  StoreGrants();
  WakeUp();
}

void PlayTimeKeeper::Tick(const engine::Time& time) {
  engine::World& world = parts_.world;
  bool phone = world.activeScene() == kPhoneScene;
  auto now = parts_.clock.Now();
  // Winding down still counts as play; sleep, another scene or a hidden app does not.
  bool playing = phone && visible_ && state_ != State::Asleep;
  // True means a new day has begun, so yesterday's grants go before Judge sees them, both from
  // memory and from the preferences.
  if (counter_.Observe(now, playing)) {
    grants_ = {};
    ForgetGrants();
    lastMinute_ = 0;
  }
  // The count shows and is kept only while a parent has set a limit: without one it changes
  // nothing a run can see.
  if (int minute = counter_.seconds() / 60; minute != lastMinute_) {
    // Reached when the whole minute changes, so the count is traced and stored about once a minute
    // instead of on each tick.
    lastMinute_ = minute;
    if (limit_ > 0) {
      world.trace().Write("playtime", std::to_string(counter_.seconds()));
      StorePlayed();
    }
  }
  screen_.Advance(time.unscaledDeltaTime);
  // Outside the phone scene the state stands still: nothing is judged and a wind-down does not run
  // on. The count and the screen above have already been advanced.
  if (!phone) return;
  Verdict verdict = Judge(limit_, quiet_, counter_.seconds(), grants_, now);
  switch (state_) {
    case State::Awake:
      ShowYawn(verdict.mood == Mood::Yawning);
      if (verdict.mood == Mood::Asleep) BeginWindDown();
      break;
    case State::WindingDown:
      // The verdict is not consulted here, so a wind-down once begun runs on to sleep unless
      // WakeUp is called from outside Tick. If the reason has gone by then, the next tick in the
      // phone scene wakes the phone.
      windingFor_ += time.unscaledDeltaTime;
      // A photo being taken or written is finished first, as a song's last seconds are.
      if (windingFor_ >= kFadeSeconds && !PhotoUnderway()) FallAsleep();
      break;
    case State::Asleep:
      // A screen's own step may come due behind the sleeping sun (listening a second after
      // the talk-back toy opens): it is held like the rest.
      HoldApps();
      // Quiet hours ended, a new day began, or a grown-up changed the rules.
      if (verdict.mood != Mood::Asleep || !screen_.showing()) WakeUp();
      break;
  }
}

bool PlayTimeKeeper::PhotoUnderway() const {
  // Photos still being written count as well as a shot in progress, and the gallery may be absent.
  if (parts_.gallery && parts_.gallery->pending() > 0) return true;
  bool shooting = false;
  ForEach<DeviceCameraController>(parts_.world, [&shooting](DeviceCameraController& camera) {
    shooting = shooting || camera.shotUnderway();
  });
  return shooting;
}

void PlayTimeKeeper::BeginWindDown() {
  // Set before HoldApps, which reads the state to decide whether the cameras may keep running.
  state_ = State::WindingDown;
  windingFor_ = 0;
  ShowYawn(false);
  if (parts_.mixer) parts_.mixer->TransitionTo(kHushed, kFadeSeconds);
  // Cleared before HoldApps, which only ever sets it, so a note from an earlier sleep cannot
  // restart listening.
  heldListening_ = false;
  HoldApps();
}

void PlayTimeKeeper::FallAsleep() {
  engine::World& world = parts_.world;
  ForEach<MusicPlayer>(world, [](MusicPlayer& player) {
    if (player.IsActiveAndAlive()) player.Stop();
  });
  ForEach<video::StreamingVideoPlayer>(world, [](video::StreamingVideoPlayer& player) {
    // TogglePause would start a paused video, so just the ones that are playing are toggled.
    if (player.isOpen() && !player.isPaused()) player.TogglePause();
  });
  // The levels jump back up only after music and video have been stopped, so the sound does not
  // return for a moment.
  if (parts_.mixer) parts_.mixer->TransitionTo(kAwake, 0);
  heldCameras_.clear();
  // Asleep must be set before this second HoldApps, so that it now stops the cameras the wind-down
  // left running.
  state_ = State::Asleep;
  HoldApps();
  if (limit_ > 0) StorePlayed();
  auto ask = parts_.askGrownUp;
  // The three actions are more time, no rules until tomorrow, and opening the corner. Each goes
  // through askGrownUp first and does nothing if that is not set.
  screen_.Show({[this, ask] {
                  if (ask) ask("corner:more-time", [this] { GiveMoreTime(); });
                },
                [this, ask] {
                  if (ask) ask("corner:until-tomorrow", [this] { WaiveUntilTomorrow(); });
                },
                [this, ask] {
                  if (ask && parts_.openCorner) ask("corner:open", parts_.openCorner);
                }});
  world.trace().Write("sleep", "on");
}

void PlayTimeKeeper::WakeUp() {
  if (state_ == State::Awake) return;
  bool wasAsleep = state_ == State::Asleep;
  // FallAsleep has already restored the levels, so this is needed only when the wind-down is
  // broken off.
  if (state_ == State::WindingDown && parts_.mixer) parts_.mixer->TransitionTo(kAwake, 0);
  state_ = State::Awake;
  screen_.Hide();
  // Written only after real sleep, so each "off" in the trace answers an "on" from FallAsleep.
  if (wasAsleep) parts_.world.trace().Write("sleep", "off");
  ResumeApps();
}

void PlayTimeKeeper::HoldApps() {
  // A recording cut short is not played back: the child would hear half a word at bedtime.
  if (auto* repeater = speech::SpeechRepeater::Instance(); repeater && repeater->isListening()) {
    repeater->StopListening();
    heldListening_ = true;
  }
  // The camera keeps capturing through the wind-down: a photo being taken is finished first.
  if (state_ == State::WindingDown) return;
  ForEach<DeviceCameraController>(parts_.world, [this](DeviceCameraController& camera) {
    const auto& capture = camera.ActiveCamera();
    // This runs on each sleeping tick. A camera that is already stopped is passed over, so it is
    // not noted a second time.
    if (!camera.IsActiveAndAlive() || !capture || !capture->isPlaying()) return;
    capture->Stop();
    heldCameras_.emplace_back(&camera);
  });
}

void PlayTimeKeeper::ResumeApps() {
  for (auto& held : heldCameras_) {
    // A camera may have been destroyed or switched off during the sleep; such a one is passed
    // over.
    if (auto* camera = held.Get(); camera && camera->IsActiveAndAlive()) camera->ResetCamera();
  }
  heldCameras_.clear();
  if (auto* repeater = speech::SpeechRepeater::Instance();
      heldListening_ && repeater && repeater->IsActiveAndAlive() && !repeater->isListening())
    repeater->StartListening();
  // Cleared even when listening was not restarted, so the note does not carry over to a later
  // waking.
  heldListening_ = false;
}

// The sun on the status bar yawns: a small, quiet sign that bedtime for the phone is near.
void PlayTimeKeeper::ShowYawn(bool yawning) {
  // Called on each waking tick, so it returns at once unless the yawn has to appear or go.
  if (yawning == static_cast<bool>(yawn_)) return;
  if (!yawning) {
    if (auto* yawn = yawn_.Get()) yawn->Destroy();
    yawn_ = {};
    return;
  }
  engine::GameObject& root = parts_.world.CreateRoot("YawningSun");
  ui::Place(root, {{0.5f, 0.0f}, {0, 12}, {190, 64}});
  auto& back = root.AddComponent<ui::Image>();
  back.color = {1, 0.8f, 0.25f, 1};
  // Presses go through the yawn to whatever lies beneath it.
  back.raycastTarget = false;
  auto& mouth = root.AddChild("Yawn");
  ui::Place(mouth, {{0.5f, 0.5f}, {0, 0}, {190, 64}});
  ui::AddLabel(mouth, "(o) yawn", {34, {0.35f, 0.2f, 0.05f, 1}});
  yawn_ = &root;
}

}  // namespace corner
