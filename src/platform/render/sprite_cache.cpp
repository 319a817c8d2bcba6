#include "platform/render/sprite_cache.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "platform/render/transparent_area.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace render {

namespace {

// The window pixels an image's sprite covers with its animated scale left out, so a sprite
// growing in or shrinking away is not decoded again on every frame of it.
ui::Vec2 RestingSize(const ui::Image& image, const ui::RectTransform& rt,
                     const ui::CanvasView& view) {
  ui::Rect r = rt.CanvasRect();
  ui::Vec2 scale = rt.EffectiveScale();
  float sx = std::abs(scale.x), sy = std::abs(scale.y);
  ui::Rect rest{0, 0, (sx > 1e-3f ? r.width / sx : r.width) * view.scale(),
                (sy > 1e-3f ? r.height / sy : r.height) * view.scale()};
  if (image.preserveAspect) rest = FitSprite(rest, image.sprite->width, image.sprite->height);
  return {rest.width, rest.height};
}

// Whether every pixel of RGBA rows has full alpha, a row at a time so a see-through picture
// (most have see-through corners) is told early.
bool AllOpaque(const uint8_t* pixels, int w, int h) {
  const size_t row = static_cast<size_t>(w) * 4;
  for (int y = 0; y < h; ++y) {
    uint8_t alpha = 255;
    const uint8_t* p = pixels + row * y;
    for (size_t x = 3; x < row; x += 4) alpha &= p[x];
    if (alpha != 255) return false;
  }
  return true;
}

}  // namespace

// The biggest rect of the sprite's aspect centred in r.
ui::Rect FitSprite(const ui::Rect& r, int w, int h) {
  if (w <= 0 || h <= 0 || r.width <= 0 || r.height <= 0) return r;
  float s = std::min(r.width / w, r.height / h);
  float fw = w * s, fh = h * s;
  return {r.x + (r.width - fw) / 2, r.y + (r.height - fh) / 2, fw, fh};
}

SpriteCache::~SpriteCache() {
  decodes_.reset();  // its workers stop before anything they hand over goes
}

std::pair<int, int> SpriteCache::DecodeSize(const ui::Image& image, const ui::RectTransform& rt,
                                            const ui::CanvasView& view) {
  ui::Vec2 size = RestingSize(image, rt, view);
  // Clamped as floats: an absurd layout's size lies past an int's range.
  auto whole = [](float v, int most) {
    return static_cast<int>(std::ceil(std::clamp(v - 0.01f, 1.0f, static_cast<float>(most))));
  };
  return {whole(size.x, image.sprite->width), whole(size.y, image.sprite->height)};
}

const SpriteCache::Entry* SpriteCache::Get(const std::shared_ptr<const ui::Sprite>& sprite,
                                           int width, int height, bool wait) {
  auto it = sprites_.find(sprite.get());
  if (it != sprites_.end() && it->second.sprite.lock() != sprite) {
    sprites_.erase(it);
    it = sprites_.end();
  }
  if (sprite->width <= 0 || sprite->height <= 0) return nullptr;
  // A file sprite is decoded at the size it is drawn, and again only when it is drawn bigger.
  int w = sprite->width, h = sprite->height;
  if (sprite->decoder) {
    w = std::clamp(width, 1, sprite->width);
    h = std::clamp(height, 1, sprite->height);
    if (it != sprites_.end()) {
      if (it->second.width >= w && it->second.height >= h) return &it->second;
      w = std::max(w, it->second.width);
      h = std::max(h, it->second.height);
    }
  } else if (it != sprites_.end()) {
    return &it->second;
  }
  if (sprite->decoder && !wait) {
    Decodes().Ask(sprite, w, h);
    return it == sprites_.end() ? nullptr : &it->second;  // until then: smaller, or nothing
  }
  std::vector<uint8_t> decoded;
  const std::vector<uint8_t>* pixels = &sprite->pixels;
  if (sprite->decoder) {
    std::string error;
    decoded = sprite->decoder->Decode(w, h, error);
    if (decoded.empty()) {
      errors_.push_back(error);
      if (it != sprites_.end()) return &it->second;
      return RememberBroken(sprite.get(), sprite, w, h);
    }
    pixels = &decoded;
  }
  if (!Upload(sprite, *pixels, w, h)) return nullptr;
  return &sprites_.at(sprite.get());
}

bool SpriteCache::Covers(const std::shared_ptr<const ui::Sprite>& sprite, int width,
                         int height) const {
  auto it = sprites_.find(sprite.get());
  return it != sprites_.end() && it->second.sprite.lock() == sprite && it->second.width >= width &&
         it->second.height >= height;
}

void SpriteCache::Ask(const std::shared_ptr<const ui::Sprite>& sprite, int width, int height) {
  Decodes().Ask(sprite, width, height);
}

void SpriteCache::WaitUntilDecoded() {
  if (!decodes_) return;
  decodes_->WaitUntilDecoded();
  UploadDecoded();
}

const SpriteCache::Entry* SpriteCache::RememberBroken(
    const ui::Sprite* key, const std::shared_ptr<const ui::Sprite>& sprite, int width, int height) {
  Entry broken;
  broken.sprite = sprite;
  broken.width = width;
  broken.height = height;
  return &sprites_.emplace(key, std::move(broken)).first->second;
}

bool SpriteCache::Upload(const std::shared_ptr<const ui::Sprite>& sprite,
                         const std::vector<uint8_t>& pixels, int w, int h) {
  if (pixels.size() < static_cast<size_t>(w) * h * 4) return false;
  // The pixels go once they are uploaded: the texture is all that is kept.
  Surface surface(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels.data()), w, h, 32,
                                                     w * 4, SDL_PIXELFORMAT_RGBA32));
  if (!surface) return false;
  Entry entry;
  entry.sprite = sprite;
  entry.width = w;
  entry.height = h;
  entry.opaque = AllOpaque(pixels.data(), w, h);
  entry.texture.reset(SDL_CreateTextureFromSurface(renderer_, surface.get()));
  if (!entry.texture) return false;
  entry.transparent = LargestTransparentRect(pixels.data(), w, h);
  SDL_SetTextureBlendMode(entry.texture.get(), SDL_BLENDMODE_BLEND);
  sprites_.insert_or_assign(sprite.get(), std::move(entry));
  return true;
}

void SpriteCache::UploadDecoded() {
  if (!decodes_) return;
  for (SpriteDecodeQueue::Done& done : decodes_->Take()) {
    auto sprite = done.sprite.lock();
    if (!sprite) continue;
    auto it = sprites_.find(done.key);
    if (it != sprites_.end() && it->second.sprite.lock() != sprite) {
      sprites_.erase(it);
      it = sprites_.end();
    }
    bool bigger = it == sprites_.end() || !it->second.texture || done.width > it->second.width ||
                  done.height > it->second.height;
    if (done.pixels.empty()) {
      errors_.push_back(done.error);
      // Not asked for again every frame.
      if (it == sprites_.end()) RememberBroken(done.key, sprite, done.width, done.height);
    } else if (bigger) {
      Upload(sprite, done.pixels, done.width, done.height);
    }
  }
}

SpriteDecodeQueue& SpriteCache::Decodes() {
  if (!decodes_) {
    unsigned cores = std::thread::hardware_concurrency();
    decodes_ = std::make_unique<SpriteDecodeQueue>(static_cast<int>(std::clamp(cores, 1u, 4u)));
  }
  return *decodes_;
}

void SpriteCache::DropExpired() {
  std::erase_if(sprites_, [](auto& e) { return e.second.sprite.expired(); });
}

}  // namespace render
