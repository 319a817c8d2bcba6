/*
 * Builds the sleeping phone's picture, buttons and lullaby in code as one tree of objects under a
 * single root. The root's handle doubles as the state: showing() asks whether it still resolves,
 * Show does nothing while it does, and Hide destroys the root and clears both handles. Between the
 * two, Advance must be fed real seconds, since it is what ends the lullaby.
 */
#include "corner/sleep_screen.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <utility>

#include "platform/audio/clip.h"
#include "platform/audio/source.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/ui/built_widgets.h"
#include "platform/ui/image.h"

namespace corner {

namespace {

const ui::Color kNight{0.09f, 0.11f, 0.27f, 1};
const ui::Color kSun{1, 0.8f, 0.25f, 1};
const ui::Color kMoonText{0.93f, 0.93f, 1, 1};
const ui::Color kGrownUp{0.27f, 0.35f, 0.6f, 1};

// A slow, quiet tune of soft sine notes with gentle ends: a lullaby needs no file to ship.
std::shared_ptr<const audio::Clip> Lullaby() {
  // Made on the first call and shared afterwards, so the samples are computed once however often
  // the phone sleeps.
  static const std::shared_ptr<const audio::Clip> clip = [] {
    // Semitones above middle C, half a second each: a rocking figure that falls home.
    constexpr int kTune[] = {7, 4, 7, 4, 9, 7, 4, 2, 4, 0, 2, 4, 2, 0, -1, 0};
    constexpr double kNote = 0.6;
    constexpr float kLoudness = 0.08f;
    auto made = std::make_shared<audio::Clip>();
    made->name = "lullaby";
    const auto perNote = static_cast<size_t>(kNote * audio::kSampleRate);
    made->samples.reserve(std::size(kTune) * perNote * audio::kChannels);
    for (int semitone : kTune) {
      // Twelve semitones double the pitch: 9 gives 261.63 * 2^0.75, about 440 Hz.
      double hz = 261.63 * std::pow(2.0, semitone / 12.0);
      for (size_t i = 0; i < perNote; ++i) {
        double t = static_cast<double>(i) / audio::kSampleRate;
        // Half a sine wave over the note, rising from 0 to 1 and back towards 0, so neighbouring
        // notes join without a click.
        double envelope = std::sin(std::numbers::pi * static_cast<double>(i) / perNote);
        auto v = static_cast<float>(kLoudness * envelope * std::sin(2 * std::numbers::pi * hz * t));
        // The same value goes to each channel, which keeps the samples interleaved and the tune
        // centred.
        for (int c = 0; c < audio::kChannels; ++c) made->samples.push_back(v);
      }
    }
    return made;
  }();
  return clip;
}

// Adds a plain coloured rectangle, placed from the middle of its parent; the sun's face is several
// of these overlapping.
engine::GameObject& Block(engine::GameObject& parent, std::string name, ui::Vec2 at, ui::Vec2 size,
                          ui::Color color) {
  auto& o = parent.AddChild(std::move(name));
  ui::Place(o, {{0.5f, 0.5f}, at, size});
  o.AddComponent<ui::Image>().color = color;
  return o;
}

}  // namespace

// The root lives in the world, not in this object, so it has to be taken down here or the night
// would stay on screen.
SleepScreen::~SleepScreen() {
  Hide();
}

// A second call while shown changes nothing: the first call's choices stay on the buttons and the
// lullaby's time is not restarted.
void SleepScreen::Show(Choices choices) {
  if (showing()) return;
  shownFor_ = 0;
  engine::GameObject& root = world_.CreateRoot(kRootName);
  // A scene change under the sleeping phone must not remove the night and let the child back in.
  root.SurviveSceneChange();
  root_ = &root;
  // The night covers everything, the phone keys included, and catches every press.
  ui::Stretch(root);
  root.AddComponent<ui::Image>().color = kNight;

  // The sun asleep: a round-ish face of stacked bars, closed eyes, and its rays at rest.
  engine::GameObject& sun = root.AddChild("Sun");
  ui::Place(sun, {{0.5f, 0.5f}, {0, -380}, {420, 420}});
  Block(sun, "Face", {0, 0}, {300, 300}, kSun);
  Block(sun, "FaceWide", {0, 0}, {360, 220}, kSun);
  Block(sun, "FaceTall", {0, 0}, {220, 360}, kSun);
  Block(sun, "EyeLeft", {-60, -20}, {70, 12}, kNight);
  Block(sun, "EyeRight", {60, -20}, {70, 12}, kNight);
  Block(sun, "Mouth", {0, 60}, {40, 24}, kNight);
  auto& z = sun.AddChild("Zzz");
  ui::Place(z, {{0.5f, 0.5f}, {230, -220}, {200, 100}});
  ui::AddLabel(z, "z z z", {60, kMoonText});

  auto& title = root.AddChild("Title");
  ui::Place(title, {{0.5f, 0.5f}, {0, 40}, {900, 120}});
  ui::AddLabel(title, "The phone is sleeping", {70, kMoonText});
  auto& line = root.AddChild("Line");
  ui::Place(line, {{0.5f, 0.5f}, {0, 140}, {900, 80}});
  ui::AddLabel(line, "Time to play something else!", {44, kMoonText, false});

  // Each asks a grown-up first: the choices behind them are theirs to make.
  ui::AddPressable(root, "MoreTime", {{0.5f, 0.5f}, {-230, 520}, {420, 130}}, kGrownUp,
                   "+10 minutes", {46, ui::Color::White}, std::move(choices.moreTime));
  ui::AddPressable(root, "Tomorrow", {{0.5f, 0.5f}, {230, 520}, {420, 130}}, kGrownUp,
                   "Until tomorrow", {46, ui::Color::White}, std::move(choices.tomorrow));
  ui::AddPressable(root, "OpenCorner", {{0.5f, 0.5f}, {0, 690}, {880, 130}}, kGrownUp,
                   "Open the corner", {46, ui::Color::White}, std::move(choices.corner));

  // The source sits on the root, so destroying the root in Hide takes the lullaby with it.
  auto& lullaby = root.AddComponent<audio::Source>();
  lullaby.clip = Lullaby();
  lullaby.loop = true;
  lullaby.outputGroup = "lullaby";
  lullaby.Play();
  lullaby_ = &lullaby;
}

void SleepScreen::Advance(double realSeconds) {
  if (!showing()) return;
  bool wasPlaying = shownFor_ < kLullabySeconds;
  shownFor_ += realSeconds;
  // Stops once, on the call that crosses the limit: from 59.9 a step of 0.2 reaches 60.1 and stops
  // it, and later calls find wasPlaying false.
  if (wasPlaying && shownFor_ >= kLullabySeconds) {
    if (auto* source = lullaby_.Get()) source->Stop();
  }
}

// Fine to call when nothing is shown, as the destructor may do after an earlier Hide.
void SleepScreen::Hide() {
  if (auto* root = root_.Get()) root->Destroy();
  root_ = {};
  lullaby_ = {};
}

}  // namespace corner
