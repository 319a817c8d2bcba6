#include "platform/audio/decode_worker.h"

#include <chrono>
#include <mutex>
#include <utility>

namespace audio {
namespace {

// How often the worker looks at its feeds when nothing woke it: a fifth of the half a feed
// keeps ahead before it decodes again, so the sound card never comes near its end while the
// disk keeps up.
constexpr auto kPoll = std::chrono::milliseconds(100);

}  // namespace

DecodeWorker::DecodeWorker() : wake_(std::make_shared<StreamFeed::Wake>()) {}

DecodeWorker::~DecodeWorker() {
  {
    std::lock_guard guard(wake_->mutex);
    stop_ = true;
  }
  wake_->cv.notify_one();
  if (thread_.joinable()) thread_.join();
}

std::shared_ptr<StreamFeed> DecodeWorker::Feed(std::shared_ptr<const Stream> stream) {
  auto feed = std::make_shared<StreamFeed>(std::move(stream), wake_);
  {
    std::lock_guard guard(wake_->mutex);
    feeds_.push_back(feed);
    wake_->pending = true;
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  }
  wake_->cv.notify_one();
  return feed;
}

void DecodeWorker::SetReaderFactory(TrackReaderFactory open) {
  std::lock_guard guard(wake_->mutex);
  open_ = std::move(open);
}

void DecodeWorker::Run() {
  bool worked = true;
  std::vector<std::shared_ptr<StreamFeed>> feeds;
  TrackReaderFactory open;
  for (;;) {
    {
      std::unique_lock lock(wake_->mutex);
      if (!worked) wake_->cv.wait_for(lock, kPoll, [&] { return wake_->pending || stop_; });
      if (stop_) return;
      wake_->pending = false;
      std::erase_if(feeds_, [](const std::weak_ptr<StreamFeed>& f) { return f.expired(); });
      for (const auto& weak : feeds_) {
        if (auto feed = weak.lock()) feeds.push_back(std::move(feed));
      }
      open = open_;
    }
    worked = false;
    for (const auto& feed : feeds) worked = feed->Work(open) || worked;
    // A feed whose voice has let it go is freed here, on the worker, with its file.
    feeds.clear();
  }
}

}  // namespace audio
