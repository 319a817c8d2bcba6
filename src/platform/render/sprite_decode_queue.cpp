/*
 * Decodes sprites on worker threads, each request passing from queued_ through running_ to done_
 * under one mutex. Ask adds a job and wakes a worker, Work decodes it with the mutex released, and
 * Take hands over the results. WaitUntilDecoded returns once the first two lists are empty, while
 * Busy also counts results not yet taken.
 */
#include "platform/render/sprite_decode_queue.h"

#include <algorithm>
#include <utility>

namespace render {

SpriteDecodeQueue::SpriteDecodeQueue(int threads) : threadCount_(std::max(1, threads)) {}

SpriteDecodeQueue::~SpriteDecodeQueue() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    queued_.clear();
  }
  wake_.notify_all();
  // A worker in the middle of a decode finishes it before its join returns.
  for (auto& worker : workers_) worker.join();
}

void SpriteDecodeQueue::Ask(const std::shared_ptr<const ui::Sprite>& sprite, int width,
                            int height) {
  if (!sprite || !sprite->decoder) return;
  {
    std::lock_guard lock(mutex_);
    // Both sides must be covered: with 64 x 64 queued, asking for 128 x 32 adds a second job.
    auto covers = [&](const auto& j) {
      return j.key == sprite.get() && j.width >= width && j.height >= height;
    };
    if (std::any_of(queued_.begin(), queued_.end(), covers) ||
        std::any_of(running_.begin(), running_.end(), covers) ||
        std::any_of(done_.begin(), done_.end(), covers)) {
      return;
    }
    queued_.push_back({sprite.get(), sprite, sprite->decoder, width, height});
    // Threads grow with the work: one job running and one queued allow two, up to threadCount_.
    while (static_cast<int>(workers_.size()) <
           std::min<int>(threadCount_, queued_.size() + running_.size())) {
      workers_.emplace_back([this] { Work(); });
    }
  }
  wake_.notify_one();
}

std::vector<SpriteDecodeQueue::Done> SpriteDecodeQueue::Take() {
  std::lock_guard lock(mutex_);
  return std::exchange(done_, {});
}

bool SpriteDecodeQueue::Busy() const {
  std::lock_guard lock(mutex_);
  return !queued_.empty() || !running_.empty() || !done_.empty();
}

void SpriteDecodeQueue::WaitUntilDecoded() {
  std::unique_lock lock(mutex_);
  finished_.wait(lock, [this] { return queued_.empty() && running_.empty(); });
}

void SpriteDecodeQueue::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
    if (stopping_) return;
    Job job = std::move(queued_.front());
    queued_.pop_front();
    // The copy in running_ lets Ask and WaitUntilDecoded see the job while the lock is released.
    running_.push_back(job);
    lock.unlock();
    Done done{job.key, job.sprite, job.width, job.height, {}, {}};
    // A sprite gone before its turn is not decoded at all.
    if (!job.sprite.expired()) done.pixels = job.decoder->Decode(job.width, job.height, done.error);
    lock.lock();
    // Leaving running_ and entering done_ happen under one lock, so Busy never sees the job
    // missing.
    std::erase_if(running_, [&](const Job& j) {
      return j.key == job.key && j.width == job.width && j.height == job.height;
    });
    done_.push_back(std::move(done));
    finished_.notify_all();
  }
}

}  // namespace render
