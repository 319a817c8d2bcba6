// The parents' corner as a grown-up sees it: the day's play-time limit and the quiet hours,
// set with big buttons over the whole window and stored through the play-time keeper, and the
// way to the child's photos.
#pragma once

#include <string>

#include "corner/photo_album.h"
#include "platform/engine/handle.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace corner {

class PlayTimeKeeper;

class CornerScreen {
 public:
  static constexpr const char* kRootName = "ParentsCorner";
  // The quiet hours move by this much a press; new ones start as a usual bedtime.
  static constexpr int kStepMinutes = 30;
  static constexpr int kBedtime = 19 * 60 + 30;
  static constexpr int kWakeUp = 7 * 60;

  CornerScreen(engine::World& world, PlayTimeKeeper& keeper, PhotoFolder photos)
      : world_(world), keeper_(keeper), album_(world, std::move(photos)) {}
  ~CornerScreen();
  CornerScreen(const CornerScreen&) = delete;
  CornerScreen& operator=(const CornerScreen&) = delete;

  void Show();
  void Hide();
  bool showing() const { return root_.Get() != nullptr; }

 private:
  void ChooseLimit(int minutes);
  void SetQuiet(bool on);
  void MoveQuiet(bool from, int minutes);
  // The buttons and times as the keeper has them now.
  void Refresh();

  engine::World& world_;
  PlayTimeKeeper& keeper_;
  engine::Handle<engine::GameObject> root_;
  PhotoAlbum album_;
};

}  // namespace corner
