/*
 * Shows the photos of a folder as a grid of pressable tiles, with a large view and a question
 * before a photo is deleted. Show builds the page at once and lists the folder on a worker thread,
 * whose result returns to the frame thread through a queue ticket and ends in Listed. Photos on
 * view go through Open, which wraps the decoder so that pixels that fail to decode come back later
 * as a call to Damaged. Both routes carry showing_ as their sign of life, and Hide resets it. A
 * tile has no photo of its own: its index is firstRow_ * kColumns + slot.
 */
#include "corner/photo_album.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <utility>

#include "corner/corner_page.h"
#include "platform/device/url_opener.h"
#include "platform/engine/game_object.h"
#include "platform/engine/main_thread_queue.h"
#include "platform/engine/world.h"
#include "platform/render/sprite_loader.h"
#include "platform/ui/built_widgets.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace corner {

namespace {

const ui::Color kTile{0.8f, 0.85f, 0.9f, 1};
const ui::Color kButton{0.27f, 0.35f, 0.6f, 1};
const ui::Color kDanger{0.9f, 0.3f, 0.25f, 1};
const ui::Color kDark{0.1f, 0.12f, 0.2f, 0.96f};

constexpr float kTileSide = 320;
constexpr float kTileStep = 340;
constexpr float kTopRowY = -480;

ui::Text* CaptionOf(engine::GameObject& pressable) {
  engine::GameObject* caption = pressable.Find("Caption");
  return caption ? caption->GetComponent<ui::Text>() : nullptr;
}

ui::Image& Picture(engine::GameObject& parent, const ui::Placement& placement) {
  auto& o = parent.AddChild("Picture");
  ui::Place(o, placement);
  auto& image = o.AddComponent<ui::Image>();
  image.preserveAspect = true;
  // Presses pass through the picture to the pressable tile it covers.
  image.raycastTarget = false;
  image.color = ui::Color::Clear;  // nothing until a photo is set
  return image;
}

void SetPhoto(ui::Image* image, std::shared_ptr<const ui::Sprite> sprite) {
  if (!image) return;
  // The colour is chosen before the move on the next line, which leaves sprite empty.
  image->color = sprite ? ui::Color::White : ui::Color::Clear;
  image->sprite = std::move(sprite);
}

// A photo's file decoder that tells the album (once, on the frame thread) when its pixels
// cannot be decoded: the renderer, on the spot or on its workers, only leaves such a picture out.
class WatchedDecoder final : public ui::SpriteDecoder {
 public:
  WatchedDecoder(std::shared_ptr<const ui::SpriteDecoder> file,
                 engine::MainThreadQueue::Poster poster, engine::WeakTarget album,
                 std::function<void()> damaged)
      : file_(std::move(file)),
        poster_(std::move(poster)),
        album_(std::move(album)),
        damaged_(std::move(damaged)) {}

  std::vector<uint8_t> Decode(int width, int height, std::string& error) const override {
    std::vector<uint8_t> pixels = file_->Decode(width, height, error);
    // Decode may run on several threads at once, so the atomic exchange lets just the first
    // failure post. The empty check comes first, so a good decode does not use up the one report.
    if (pixels.empty() && !told_.exchange(true)) poster_.Post(album_, damaged_);
    return pixels;
  }

 private:
  std::shared_ptr<const ui::SpriteDecoder> file_;
  engine::MainThreadQueue::Poster poster_;
  engine::WeakTarget album_;
  std::function<void()> damaged_;
  mutable std::atomic<bool> told_{false};
};

std::string CountLine(size_t photos) {
  if (photos == 0) return "No photos yet";
  return std::to_string(photos) + (photos == 1 ? " photo" : " photos");
}

}  // namespace

PhotoAlbum::~PhotoAlbum() {
  // Hide drops the sign of life but leaves the worker running. The join must follow, because
  // destroying a joinable std::thread ends the program.
  Hide();
  if (reader_.joinable()) reader_.join();
}

void PhotoAlbum::Show() {
  if (showing()) return;
  photos_.clear();
  damaged_.clear();  // a photo may have been put back whole since
  // Nothing of the last showing carries over: with photos_ empty, the FillTiles below hides each
  // tile until Listed brings the new listing.
  listed_ = false;
  firstRow_ = 0;
  Build();
  Say("");
  FillTiles();
  showing_ = std::make_shared<int>(0);
  // Thousands of photos take several milliseconds to read and sort: a frame's worth.
  if (reader_.joinable()) reader_.join();
  // The join above waits out a listing left over from an earlier showing, since assigning to a
  // joinable thread ends the program. The ticket is reserved on the frame thread before the worker
  // starts, so the frame it is due does not depend on how fast the disk is.
  auto ticket =
      world_.queue().Reserve(world_.time().frameCount + kListingFrames, "photo album listing");
  // The worker lists its own copy of the folder and touches no album members; it merely hands
  // `this` on to the posted function. It holds a weak pointer, so it does not keep a closed
  // album's token alive.
  reader_ = std::thread([this, folder = folder_, ticket = std::move(ticket),
                         alive = std::weak_ptr<int>(showing_)]() mutable {
    std::string error;
    std::vector<Photo> photos = folder.List(error);
    ticket.Post(alive, [this, photos = std::move(photos), error]() mutable {
      Listed(std::move(photos), error);
    });
  });
}

void PhotoAlbum::Listed(std::vector<Photo> photos, const std::string& error) {
  photos_ = std::move(photos);
  listed_ = true;
  // An error takes the place of the count, but the tiles are still filled with whatever was
  // listed.
  Say(error.empty() ? CountLine(photos_.size()) : error);
  FillTiles();
}

void PhotoAlbum::Hide() {
  if (auto* root = root_.Get()) {
    root->SetActive(false);
    root->Destroy();
  }
  root_ = {};
  large_ = {};
  largeMissing_ = {};
  confirm_ = {};
  // With no tiles left, the loops in FillTiles and Damaged have nothing to do. photos_ and
  // firstRow_ keep their values until the next Show.
  tiles_.clear();
  showing_.reset();
}

void PhotoAlbum::Build() {
  engine::GameObject& root =
      MakePage(world_, kRootName, "Photos", {{0.5f, 0.5f}, {0, -830}, {600, 120}});
  root_ = &root;
  auto& status = root.AddChild("AlbumStatus");
  ui::Place(status, {{0.5f, 0.5f}, {0, -720}, {1000, 70}});
  status_ = &ui::AddLabel(status, "", {40, kInk, false});
  ui::AddPressable(root, "CloseAlbum", {{0.5f, 0.5f}, {-390, -830}, {240, 110}}, kButton, "Back",
                   {44, ui::Color::White}, [this] { Hide(); });

  // Slots run left to right, then down. Slot 5 is row 1, column 2, so it sits at x = 340, y = -480
  // + 340 = -140. The press handler works out its index when pressed, so scrolling needs no new
  // handlers: with firstRow_ at 2, slot 5 opens photo 11.
  for (int slot = 0; slot < kColumns * kRows; ++slot) {
    int row = slot / kColumns, column = slot % kColumns;
    ui::Vec2 at{(column - 1) * kTileStep, kTopRowY + row * kTileStep};
    auto& button = ui::AddPressable(
        root, "Tile" + std::to_string(slot), {{0.5f, 0.5f}, at, {kTileSide, kTileSide}}, kTile, "",
        {90, kInk}, [this, slot] { OpenLarge(static_cast<size_t>(firstRow_) * kColumns + slot); });
    engine::GameObject& tile = button.gameObject();
    ui::Image& picture = Picture(tile, {{0.5f, 0.5f}, {0, 0}, {kTileSide - 16, kTileSide - 16}});
    // Tiles are pushed in slot order, which lets the rest of the code use the position in tiles_
    // as the slot.
    tiles_.push_back({&picture, &tile});
  }
  ui::AddPressable(root, "Newer", {{0.5f, 0.5f}, {-380, 800}, {260, 120}}, kButton, "Up",
                   {48, ui::Color::White}, [this] { Scroll(-1); });
  ui::AddPressable(root, "Older", {{0.5f, 0.5f}, {-100, 800}, {260, 120}}, kButton, "Down",
                   {48, ui::Color::White}, [this] { Scroll(1); });
  ui::AddPressable(root, "OpenFolder", {{0.5f, 0.5f}, {270, 800}, {440, 120}}, kButton,
                   "Show the folder", {42, ui::Color::White}, [this] { OpenFolder(); });

  // The one photo large, and the question before it goes.
  engine::GameObject& large = root.AddChild("Large", false);
  large_ = &large;
  ui::Stretch(large);
  large.AddComponent<ui::Image>().color = kDark;
  largePicture_ = &Picture(large, {{0.5f, 0.5f}, {0, -120}, {1040, 1400}});
  engine::GameObject& missing = large.AddChild("LargeMissing", false);
  largeMissing_ = &missing;
  ui::Place(missing, {{0.5f, 0.5f}, {0, -120}, {1040, 400}});
  ui::AddLabel(missing, "?", {240, ui::Color::White});
  ui::AddPressable(large, "BackToAlbum", {{0.5f, 0.5f}, {-250, 780}, {440, 130}}, kButton, "Back",
                   {48, ui::Color::White}, [this] { CloseLarge(); });
  ui::AddPressable(large, "DeletePhoto", {{0.5f, 0.5f}, {250, 780}, {440, 130}}, kDanger, "Delete",
                   {48, ui::Color::White}, [this] { AskDelete(); });
  // The question is a child of the large view, so it disappears with it, but its own active flag
  // stays as it was.
  engine::GameObject& confirm = large.AddChild("ConfirmDelete", false);
  confirm_ = &confirm;
  ui::Place(confirm, {{0.5f, 0.5f}, {0, 0}, {900, 520}});
  confirm.AddComponent<ui::Image>().color = kSky;
  auto& question = confirm.AddChild("Question");
  ui::Place(question, {{0.5f, 0.5f}, {0, -120}, {840, 120}});
  ui::AddLabel(question, "Delete this photo?", {60, kInk});
  ui::AddPressable(confirm, "KeepPhoto", {{0.5f, 0.5f}, {-210, 120}, {380, 130}}, kButton, "No",
                   {48, ui::Color::White}, [this] {
                     if (auto* c = confirm_.Get()) c->SetActive(false);
                   });
  ui::AddPressable(confirm, "YesDelete", {{0.5f, 0.5f}, {210, 120}, {380, 130}}, kDanger,
                   "Yes, delete", {48, ui::Color::White}, [this] { Delete(); });
}

std::shared_ptr<const ui::Sprite> PhotoAlbum::Open(const Photo& photo) {
  // A photo already found damaged is not opened again, so scrolling back to it shows the question
  // mark straight away.
  if (damaged_.contains(photo.path)) return nullptr;
  // Only the header is read here; the pixels are decoded by the renderer at the size shown.
  render::SpriteLoad load = render::OpenSprite(photo.path.string());
  // Without a sprite or a decoder there is no later decode to watch, so the result goes back as it
  // is.
  if (!load.sprite || !load.sprite->decoder) return load.sprite;
  // The loaded sprite is const, so the watching decoder goes into a copy of it.
  auto watched = std::make_shared<ui::Sprite>(*load.sprite);
  // The report names the photo by path, not by index, because scrolling or a deletion may change
  // what a slot shows before it arrives.
  watched->decoder =
      std::make_shared<WatchedDecoder>(load.sprite->decoder, world_.queue().poster(), showing_,
                                       [this, path = photo.path] { Damaged(path); });
  return watched;
}

void PhotoAlbum::Damaged(const std::filesystem::path& path) {
  // Recorded before the tiles are touched, so later fills get no sprite for this path from Open.
  damaged_.insert(path);
  auto is = [&](size_t index) { return index < photos_.size() && photos_[index].path == path; };
  for (size_t slot = 0; slot < tiles_.size(); ++slot) {
    if (is(static_cast<size_t>(firstRow_) * kColumns + slot)) ShowTile(slot, nullptr);
  }
  auto* large = large_.Get();
  // largeIndex_ keeps its last value after the large view closes, hence the check that the view is
  // active.
  if (large && large->activeSelf() && is(largeIndex_)) ShowLarge(nullptr);
}

// With 14 photos and firstRow_ at 1, slots 0 to 10 show photos 3 to 13, and slot 11 would be photo
// 14, so it is hidden and its sprite released.
void PhotoAlbum::FillTiles() {
  for (size_t slot = 0; slot < tiles_.size(); ++slot) {
    size_t index = static_cast<size_t>(firstRow_) * kColumns + slot;
    engine::GameObject* tile = tiles_[slot].object.Get();
    if (!tile) continue;
    bool shown = index < photos_.size();
    tile->SetActive(shown);
    if (!shown) {
      SetPhoto(tiles_[slot].picture.Get(), nullptr);
      continue;
    }
    ShowTile(slot, Open(photos_[index]));
  }
}

void PhotoAlbum::ShowTile(size_t slot, std::shared_ptr<const ui::Sprite> sprite) {
  engine::GameObject* tile = tiles_[slot].object.Get();
  if (!tile) return;
  // Not a picture, or a damaged one: the tile says so instead.
  if (auto* caption = CaptionOf(*tile)) caption->SetText(sprite ? "" : "?");
  SetPhoto(tiles_[slot].picture.Get(), std::move(sprite));
}

void PhotoAlbum::ShowLarge(std::shared_ptr<const ui::Sprite> sprite) {
  // Tested before the sprite is moved away on the next line.
  if (auto* missing = largeMissing_.Get()) missing->SetActive(!sprite);
  SetPhoto(largePicture_.Get(), std::move(sprite));
}

void PhotoAlbum::Scroll(int rows) {
  // Rounds up to whole rows: 14 photos make (14 + 2) / 3 = 5 rows, so with four on view the last
  // first row is 1. Twelve photos or fewer give 0 and the grid stays put.
  int allRows = static_cast<int>((photos_.size() + kColumns - 1) / kColumns);
  int last = std::max(0, allRows - kRows);
  int row = std::clamp(firstRow_ + rows, 0, last);
  if (row == firstRow_) return;
  firstRow_ = row;
  FillTiles();
}

void PhotoAlbum::OpenLarge(size_t index) {
  auto* large = large_.Get();
  if (!large || index >= photos_.size()) return;
  largeIndex_ = index;
  ShowLarge(Open(photos_[index]));
  // Delete closes the large view without clearing the question's flag, so without this the next
  // photo would open with the question already up.
  if (auto* confirm = confirm_.Get()) confirm->SetActive(false);
  large->SetActive(true);
}

void PhotoAlbum::CloseLarge() {
  ShowLarge(nullptr);
  if (auto* large = large_.Get()) large->SetActive(false);
}

void PhotoAlbum::AskDelete() {
  if (auto* confirm = confirm_.Get()) confirm->SetActive(true);
}

void PhotoAlbum::Delete() {
  if (largeIndex_ >= photos_.size()) return;
  std::string error;
  // Closed before the file is touched, so success and failure both end at the grid, where the
  // status line can be read.
  CloseLarge();
  if (!folder_.Delete(photos_[largeIndex_].path, error)) {
    Say(error);
    return;
  }
  // The entry goes once the file is gone; a failed deletion leaves the list and the grid
  // unchanged. Later photos move down one index, so the tiles must be filled again.
  photos_.erase(photos_.begin() + static_cast<std::ptrdiff_t>(largeIndex_));
  Say(CountLine(photos_.size()));
  int allRows = static_cast<int>((photos_.size() + kColumns - 1) / kColumns);
  // The last row may have vanished: going from 13 photos to 12 leaves four rows, so firstRow_ 1
  // drops back to 0.
  firstRow_ = std::clamp(firstRow_, 0, std::max(0, allRows - kRows));
  FillTiles();
}

void PhotoAlbum::OpenFolder() {
  auto* urls = world_.services().Find<device::UrlOpener>();
  // A missing opener and a refused request give the same message.
  if (!urls || !urls->OpenFolder(folder_.Url())) Say("The folder cannot be shown here");
}

void PhotoAlbum::Say(const std::string& line) {
  if (auto* status = status_.Get()) status->SetText(line);
}

}  // namespace corner
