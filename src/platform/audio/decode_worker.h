// The mixer's decoding worker: one thread that keeps every playing streamed track's feed
// decoded ahead (opening the file, seeking, decoding), so neither the sound card's thread nor
// the frame thread ever waits on a file. Started by the first feed, joined when it goes.
#pragma once

#include <memory>
#include <thread>
#include <vector>

#include "platform/audio/stream_feed.h"
#include "platform/audio/track_reader.h"

namespace audio {

class DecodeWorker {
 public:
  DecodeWorker();
  ~DecodeWorker();
  DecodeWorker(const DecodeWorker&) = delete;
  DecodeWorker& operator=(const DecodeWorker&) = delete;

  // A feed of `stream` from its start, which the worker begins decoding at once. No file is
  // touched on the calling thread.
  std::shared_ptr<StreamFeed> Feed(std::shared_ptr<const Stream> stream);
  // How feeds made from now on read their files (tests slow them down); null: the file's own
  // decoder.
  void SetReaderFactory(TrackReaderFactory open);

 private:
  void Run();

  std::shared_ptr<StreamFeed::Wake> wake_;
  // Under wake_->mutex.
  std::vector<std::weak_ptr<StreamFeed>> feeds_;
  TrackReaderFactory open_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace audio
