// The textures of the sprites a renderer draws, each decoded at the size it is shown (a file
// sprite again only when shown bigger), on the spot or by worker threads.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/render/sdl_objects.h"
#include "platform/render/sprite_decode_queue.h"
#include "platform/ui/canvas_view.h"
#include "platform/ui/sprite.h"

namespace ui {
class Image;
class RectTransform;
}  // namespace ui

namespace render {

// The biggest rect of a w x h sprite's aspect centred in r.
ui::Rect FitSprite(const ui::Rect& r, int w, int h);

class SpriteCache {
 public:
  struct Entry {
    std::weak_ptr<const ui::Sprite> sprite;  // an expired entry is a reused address
    Texture texture;                         // none for a file that could not be decoded
    int width = 0;  // the texture's, which a file sprite's decoded size sets
    int height = 0;
    // Every pixel fully opaque: drawn unfaded it replaces what is under it, copied rather than
    // blended (SDL's software renderer blends a pixel several times slower than it copies one).
    bool opaque = false;
    SDL_Rect transparent{};  // texture pixels all of alpha 0 (a big frame's hole), or empty
  };

  explicit SpriteCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~SpriteCache();
  SpriteCache(const SpriteCache&) = delete;
  SpriteCache& operator=(const SpriteCache&) = delete;

  // The size to decode an image's sprite at: its resting size in whole window pixels, at most
  // the sprite's own.
  static std::pair<int, int> DecodeSize(const ui::Image& image, const ui::RectTransform& rt,
                                        const ui::CanvasView& view);

  // The sprite's texture, for a file sprite decoded at no less than width x height window
  // pixels (up to its own size); nullptr when it cannot be had. `wait`: a file sprite is
  // decoded on the spot; else the workers are asked and a smaller texture, or none, is had
  // until then.
  const Entry* Get(const std::shared_ptr<const ui::Sprite>& sprite, int width, int height,
                   bool wait);
  // Whether the sprite has been decoded at width x height or more (or failed at that size).
  bool Covers(const std::shared_ptr<const ui::Sprite>& sprite, int width, int height) const;
  // Asks the workers for the sprite at that size.
  void Ask(const std::shared_ptr<const ui::Sprite>& sprite, int width, int height);
  // Until the workers have decoded all that was asked; the textures are then made.
  void WaitUntilDecoded();
  // Textures of what the workers decoded since the last call.
  void UploadDecoded();
  // Sprites asked of the workers that have not reached a texture yet.
  bool Waiting() const { return decodes_ && decodes_->Busy(); }
  // Sprite files that could not be decoded since the last call, one line each.
  std::vector<std::string> TakeErrors() { return std::exchange(errors_, {}); }
  // Textures stay while their sprite lives: hidden panels come back without a new upload.
  void DropExpired();

 private:
  SpriteDecodeQueue& Decodes();
  bool Upload(const std::shared_ptr<const ui::Sprite>& sprite, const std::vector<uint8_t>& pixels,
              int width, int height);
  // Remembered without a texture, so a broken file is not read again every frame.
  const Entry* RememberBroken(const ui::Sprite* key,
                              const std::shared_ptr<const ui::Sprite>& sprite, int width,
                              int height);

  SDL_Renderer* renderer_;
  std::map<const ui::Sprite*, Entry> sprites_;
  std::vector<std::string> errors_;
  std::unique_ptr<SpriteDecodeQueue> decodes_;
};

}  // namespace render
