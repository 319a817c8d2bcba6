// The child's photos in the parents' corner: the album's newest first as a grid of thumbnails
// that scrolls a row at a time, one photo shown large, deleted after a question, and the folder
// handed to the desktop's file manager.
#pragma once

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "corner/photo_folder.h"
#include "platform/engine/handle.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine
namespace ui {
class Image;
class Text;
struct Sprite;
}  // namespace ui

namespace corner {

class PhotoAlbum {
 public:
  static constexpr const char* kRootName = "PhotoAlbum";
  static constexpr int kColumns = 3;
  static constexpr int kRows = 4;
  // The folder is read on a worker; a deterministic run shows the grid this many frames on.
  static constexpr uint64_t kListingFrames = 1;

  PhotoAlbum(engine::World& world, PhotoFolder folder)
      : world_(world), folder_(std::move(folder)) {}
  ~PhotoAlbum();
  PhotoAlbum(const PhotoAlbum&) = delete;
  PhotoAlbum& operator=(const PhotoAlbum&) = delete;

  // Reads the folder again each time (the camera may have added photos since), off the frame
  // thread: the grid fills when the listing arrives.
  void Show();
  bool listed() const { return listed_; }
  void Hide();
  bool showing() const { return root_.Get() != nullptr; }

  // Moves the grid by whole rows (negative: towards the newest); stops at either end.
  void Scroll(int rows);
  int firstRow() const { return firstRow_; }
  size_t count() const { return photos_.size(); }
  void OpenLarge(size_t index);
  void AskDelete();
  void Delete();
  void OpenFolder();

 private:
  struct Tile {
    engine::Handle<ui::Image> picture;
    engine::Handle<engine::GameObject> object;
  };
  void Build();
  void Listed(std::vector<Photo> photos, const std::string& error);
  // The shown rows' tiles get their photos; the sprites of rows scrolled away are let go, so
  // their textures go with them.
  void FillTiles();
  void ShowTile(size_t slot, std::shared_ptr<const ui::Sprite> sprite);
  void ShowLarge(std::shared_ptr<const ui::Sprite> sprite);
  void CloseLarge();
  // The photo to be decoded by the renderer, none for a file that is no picture or whose
  // pixels were found damaged.
  std::shared_ptr<const ui::Sprite> Open(const Photo& photo);
  // The renderer could not decode the photo's pixels behind a good header: its tile and the
  // large view say so as for a file that is no picture.
  void Damaged(const std::filesystem::path& path);
  void Say(const std::string& line);

  engine::World& world_;
  PhotoFolder folder_;
  std::vector<Photo> photos_;
  int firstRow_ = 0;
  size_t largeIndex_ = 0;
  engine::Handle<engine::GameObject> root_;
  engine::Handle<engine::GameObject> large_;
  engine::Handle<engine::GameObject> confirm_;
  engine::Handle<ui::Image> largePicture_;
  engine::Handle<engine::GameObject> largeMissing_;
  engine::Handle<ui::Text> status_;
  std::vector<Tile> tiles_;
  bool listed_ = false;
  std::set<std::filesystem::path> damaged_;  // since the album was shown
  // Held while shown: a listing that arrives after the album closed is dropped.
  std::shared_ptr<int> showing_;
  std::thread reader_;
};

}  // namespace corner
