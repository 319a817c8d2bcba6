// File sprites decoded on worker threads for a renderer whose frames must not wait for them:
// asked for on the main thread, taken back there once decoded.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/sprite.h"

namespace render {

class SpriteDecodeQueue {
 public:
  struct Done {
    const ui::Sprite* key = nullptr;         // where the renderer keeps its texture
    std::weak_ptr<const ui::Sprite> sprite;  // expired: gone while it was decoded
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // empty when it failed
    std::string error;
  };

  // Workers start with the first request, so a renderer that never asks starts none.
  explicit SpriteDecodeQueue(int threads);
  // Stops the workers; what was not decoded yet is dropped.
  ~SpriteDecodeQueue();
  SpriteDecodeQueue(const SpriteDecodeQueue&) = delete;
  SpriteDecodeQueue& operator=(const SpriteDecodeQueue&) = delete;

  // Queues the sprite at that size, unless it is asked for already at that size or more.
  void Ask(const std::shared_ptr<const ui::Sprite>& sprite, int width, int height);
  // What finished since the last call, in the order it finished.
  std::vector<Done> Take();
  // Asked for and not taken yet.
  bool Busy() const;
  // Until every sprite asked for is decoded (ready to be taken).
  void WaitUntilDecoded();

 private:
  struct Job {
    const ui::Sprite* key;
    std::weak_ptr<const ui::Sprite> sprite;
    std::shared_ptr<const ui::SpriteDecoder> decoder;
    int width;
    int height;
  };
  void Work();

  int threadCount_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable finished_;
  std::deque<Job> queued_;
  std::vector<Job> running_;
  std::vector<Done> done_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace render
