/*
 * Plays a list of tracks through the audio source on its own object and keeps labels, sliders and
 * button images in step with it. While a clip is loaded, OnFrame refreshes the time, moves on from
 * a finished track and glides the source's volume towards m_Volumen, which is the target and not
 * the volume heard. ChangeClip is the path between tracks: NewClip loads, PlayPause starts and
 * SwitchEffect dips the mix for a moment. NextFrameIn tells how long the next frame can wait, so
 * it has to cover whatever OnFrame keeps up to date.
 */
#include "media/music_player.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "media/audio_player_utils.h"
#include "platform/audio/mixer_snapshot.h"
#include "platform/audio/source.h"
#include "platform/device/preferences.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/ui/image.h"
#include "platform/ui/scrolling_title.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace {

constexpr const char* kTimeKey = "#00:00";
constexpr float kRepeatDelay = 0.2f;
constexpr float kSwitchSeconds = 0.5f;

// The stored volume when it is a number: an int or a float, or a text that is wholly one.
// Anything else (a text left by another version, a damaged value) reads as no stored volume.
std::optional<float> StoredVolume(const device::Preferences& prefs) {
  auto stored = prefs.Find(MusicPlayer::VolumenKey);
  if (!stored) return std::nullopt;
  float v = 0;
  if (auto* f = std::get_if<float>(&*stored)) {
    v = *f;
  } else if (auto* i = std::get_if<int>(&*stored)) {
    v = static_cast<float>(*i);
  } else {
    const std::string& text = std::get<std::string>(*stored);
    // The whole text must be used up: "0.5" is taken, while "0.5x" leaves end short of the text's
    // end and is refused.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  }
  // from_chars also accepts "inf" and "nan", which would never let the volume glide settle.
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

}  // namespace

// Looked up on first use and kept in a handle; while the handle is empty, each call looks again.
// Callers must expect null.
audio::Source* MusicPlayer::m_Source() {
  if (!mSource) mSource = engine::Handle<audio::Source>(gameObject().GetComponent<audio::Source>());
  return mSource.Get();
}

ui::ScrollingTitle* MusicPlayer::m_Title() {
  if (!mTitle) {
    mTitle = engine::Handle<ui::ScrollingTitle>(
        gameObject().GetComponentInChildren<ui::ScrollingTitle>());
  }
  return mTitle.Get();
}

bool MusicPlayer::isDoneClip() {
  audio::Source* source = m_Source();
  if (!source || !source->clip) return false;
  // Whole seconds, cut toward zero: a 125.7 s track counts as done from 125.0 s on.
  const auto position = static_cast<long long>(static_cast<float>(source->time()));
  const auto length = static_cast<long long>(static_cast<float>(source->clip->length()));
  return position >= length;
}

// A stored volume goes to the target, the source and the slider together, so playback starts at it
// with no glide.
void MusicPlayer::OnCreate() {
  auto* prefs = world().services().Find<device::Preferences>();
  std::optional<float> stored = prefs ? StoredVolume(*prefs) : std::nullopt;
  if (!stored) {
    // The slider shows the volume from the start, not only once it has glided somewhere.
    if (VolumenSlider) VolumenSlider->SetValueWithoutNotify(m_Volumen);
    return;
  }
  m_Volumen = *stored;
  if (audio::Source* source = m_Source()) source->SetVolume(*stored);
  if (VolumenSlider) VolumenSlider->SetValueWithoutNotify(*stored);
}

void MusicPlayer::OnStart() {
  if (ProgressSlider) ProgressSlider->SetValueWithoutNotify(0);
  if (CurrentTimeText) CurrentTimeText->SetText("00:00");
  if (DurationText) DurationText->SetText("00:");
}

void MusicPlayer::OnFrame() {
  audio::Source* source = m_Source();
  if (!source || !source->clip) return;
  if (source->isPlaying()) TimePlayed();
  // A list of one is never changed from here.
  if (m_Clip.size() >= 2) AutoChange();
  VolumenControl();
}

void MusicPlayer::OnDisable() {
  // Closing the screen ends the dip's routine with it: the mix must not stay dipped.
  if (dipping_ && NormalSnapShot) NormalSnapShot->TransitionTo(kSwitchSeconds);
  dipping_ = false;
}

// Seconds until OnFrame has something new to show. The volume is tested before isPlaying so that a
// glide also finishes on a paused track. Otherwise the next whole second is enough for the time
// label: at 12.3 s the wait is 0.7 s.
double MusicPlayer::NextFrameIn() const {
  const auto* source = gameObject().GetComponent<audio::Source>();
  if (!source || !source->clip) return engine::kNothingDue;
  if (source->volume != m_Volumen) return 0;
  if (!source->isPlaying()) return engine::kNothingDue;
  const double position = source->time();
  return std::floor(position) + 1 - position;
}

void MusicPlayer::TimePlayed() {
  const float position = GetCurrentProgress();
  if (CurrentTimeText) CurrentTimeText->SetText(AudioPlayerUtils::TimeFormat(position, kTimeKey));
  if (ProgressSlider) {
    const float duration = GetDuration();
    if (ProgressSlider->maxValue != duration) ProgressSlider->SetMaxValue(duration);
    // While the listener holds the slider, playback must not pull it away from the finger.
    if (!ProgressSelect) ProgressSlider->SetValueWithoutNotify(position);
  }
}

void MusicPlayer::AutoChange() {
  if (isDoneClip()) ChangeClip(true);
}

// Relies on OnFrame having found a source. Each frame covers a share of the remaining gap: from
// 0.2 towards 1.0 with t at 0.25 gives 0.4. Clamping t to 1 keeps a long frame from overshooting
// the target.
void MusicPlayer::VolumenControl() {
  audio::Source* source = m_Source();
  const float v = source->volume;
  if (v == m_Volumen) return;
  const float t =
      std::clamp(static_cast<float>(world().time().deltaTime) * LerpVolumen, 0.0f, 1.0f);
  const float next = v + (m_Volumen - v) * t;
  source->SetVolume(next);
  if (VolumenSlider) VolumenSlider->SetValueWithoutNotify(next);
}

void MusicPlayer::ChangeClip(bool forward) {
  const int n = static_cast<int>(m_Clip.size());
  if (n == 0) return;  // nothing to play, repeat or not
  if (n < 2 && !m_Repeat) return;
  audio::Source* source = m_Source();
  if (!source) return;
  // Repeat wins over the direction: next, previous and the automatic change all start the same
  // track again.
  if (m_Repeat) {
    source->SetTime(0);
    source->PlayDelayed(kRepeatDelay);
    return;
  }
  // Wraps at both ends: with four tracks, forward from 3 gives 0 and back from 0 gives 3.
  int next = forward ? (CurrentClip + 1) % n : (CurrentClip != 0 ? CurrentClip - 1 : n - 1);
  next = std::clamp(next, 0, n - 1);  // a list the scene shortened since
  CurrentClip = next;
  NewClip(m_Clip[static_cast<size_t>(next)], false);
  // This toggles, so it starts the track only because NewClip has just left the source not
  // playing.
  PlayPause();
  // Drops an earlier switch still waiting, whose return to the normal mix would otherwise cut this
  // dip short.
  StopAllRoutines();
  StartRoutine(SwitchEffect());
}

// dipping_ stays true across the wait, which is how OnDisable knows that the mix still has to be
// brought back.
engine::Routine MusicPlayer::SwitchEffect() {
  dipping_ = true;
  if (SwitchSnapShot) SwitchSnapShot->TransitionTo(kSwitchSeconds);
  co_await engine::Seconds(kSwitchSeconds);
  if (NormalSnapShot) NormalSnapShot->TransitionTo(kSwitchSeconds);
  dipping_ = false;
}

// Loads a clip, rewinds and updates duration and title, starting it only when `play` is set. A
// null clip shows a duration of 00:00 and an empty title.
void MusicPlayer::NewClip(ClipRef mClip, bool play) {
  audio::Source* source = m_Source();
  if (!source) return;
  source->clip = mClip;
  if (DurationText) {
    DurationText->SetText(
        AudioPlayerUtils::TimeFormat(mClip ? static_cast<float>(mClip->length()) : 0, kTimeKey));
  }
  source->SetTime(0);  // also hands the new clip to the voice, which leaves it not playing
  if (ui::ScrollingTitle* title = m_Title()) title->ChangeText(mClip ? mClip->name : "");
  if (play) Play();
}

void MusicPlayer::Play() {
  if (m_Clip.empty()) return;
  audio::Source* source = m_Source();
  if (!source) return;
  // With nothing loaded yet, the first track is taken; `play` is false so that NewClip does not
  // call back into Play.
  if (!source->clip) NewClip(m_Clip.front(), false);
  if (source->isPaused()) {
    source->UnPause();
  } else {
    source->Play();
  }
  // The button shows what the next press will do, so a playing track gets the pause image.
  ShowSprite(PlayPauseImage, PauseSprite);
}

void MusicPlayer::PlayPause() {
  if (m_Clip.empty()) return;
  audio::Source* source = m_Source();
  if (!source) return;
  if (!source->clip) NewClip(m_Clip.front(), false);
  if (source->isPlaying()) {
    source->Pause();
    ShowSprite(PlayPauseImage, PlaySprite);
    return;
  }
  // A paused track goes on from where it was held; a stopped or new one starts.
  if (source->isPaused()) {
    source->UnPause();
  } else {
    source->Play();
  }
  ShowSprite(PlayPauseImage, PauseSprite);
}

void MusicPlayer::Stop() {
  if (audio::Source* source = m_Source()) source->Stop();
}

// Mutes through the source's own flag and leaves its volume alone, so unmuting returns to the same
// level.
void MusicPlayer::Mute() {
  mMute = !mMute;
  if (audio::Source* source = m_Source()) source->mute = mMute;
  ShowSprite(MuteImage, mMute ? UnMuteSprite : MuteSprite);
}

void MusicPlayer::ChangeRepeat() {
  m_Repeat = !m_Repeat;
  if (!RepeatImage) return;
  RepeatImage->color = m_Repeat ? ui::Color{50 / 255.0f, 167 / 255.0f, 236 / 255.0f, 200 / 255.0f}
                                : ui::Color{1, 1, 1, 200 / 255.0f};
}

// True when the listener takes hold of the progress slider, false on letting go. The track jumps
// once, on release, to where the slider was left.
void MusicPlayer::OnSelectProgress(bool b) {
  ProgressSelect = b;
  if (b || !ProgressSlider) return;
  if (audio::Source* source = m_Source()) source->SetTime(ProgressSlider->value());
}

void MusicPlayer::onChangeVolumen(float v) {
  if (!std::isfinite(v)) return;  // a broken control must not store a volume no one can read
  // Just the target moves here; VolumenControl brings the source to it over the following frames.
  m_Volumen = v;
  if (!SaveVolumen) return;
  if (auto* prefs = world().services().Find<device::Preferences>()) prefs->SetFloat(VolumenKey, v);
}

// Gives 0 without a source or clip, so callers need no check of their own.
float MusicPlayer::GetDuration() {
  audio::Source* source = m_Source();
  return source && source->clip ? static_cast<float>(source->clip->length()) : 0.0f;
}

float MusicPlayer::GetCurrentProgress() {
  audio::Source* source = m_Source();
  return source ? static_cast<float>(source->time()) : 0.0f;
}

void MusicPlayer::ShowSprite(ui::Image* image, const SpriteRef& sprite) {
  if (image) image->sprite = sprite;
}
