// Saves photos into a named album of the gallery and reports (success, path) on the main
// thread. PNG encoding and writing run on the saver's worker thread; on a deterministic clock
// each save's report arrives exactly two frames after it was asked for. Every report is traced
// as "photo saved PATH" or "photo failed REASON".
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/device/gallery_store.h"
#include "platform/engine/main_thread_queue.h"

namespace engine {
class Trace;
class World;
}  // namespace engine

namespace device {

// RGBA8 pixels, rows from the bottom up (the texture convention).
struct GalleryImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};

class GallerySaver {
 public:
  using Callback = std::function<void(bool success, const std::string& path)>;
  // Frames from a save's request to its report on a deterministic clock.
  static constexpr uint64_t kReportFrames = 2;

  GallerySaver(engine::World& world, std::unique_ptr<GalleryStore> store);
  // Finishes the saves already asked for: a photo being written is not lost.
  ~GallerySaver();
  GallerySaver(const GallerySaver&) = delete;
  GallerySaver& operator=(const GallerySaver&) = delete;

  // Main thread. A name that is taken gets the next free one ("Image (2).png", ...); the
  // callback runs on the main thread with the path written, or with the path tried.
  void SaveImageToGallery(GalleryImage image, std::string album, std::string fileName,
                          Callback callback);

  // The album the phone's camera saves into, which the settings page names for the parent.
  static constexpr const char* kCameraAlbum = "GalleryTest";

  // Scenario command `gallery fail|ok`: saves from now on fail (nothing is written) or work.
  void SetFailing(bool failing) { failing_ = failing; }

  const GalleryStore& store() const { return *store_; }
  // Main thread: saves asked for whose report has not run yet.
  int pending() const { return *pending_; }

 private:
  struct Job {
    GalleryImage image;
    std::string album;
    std::string fileName;
    bool fail = false;
    engine::Trace* trace = nullptr;
    engine::MainThreadQueue::Ticket ticket;
    Callback callback;
    std::shared_ptr<int> pending;
  };
  void Run();

  engine::World& world_;
  std::unique_ptr<GalleryStore> store_;
  bool failing_ = false;
  std::shared_ptr<int> pending_ = std::make_shared<int>(0);
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool closing_ = false;
  std::thread worker_;
};

// The PNG bytes of an image (rows written top first); empty with `error` set on failure.
std::vector<uint8_t> EncodePng(const GalleryImage& image, std::string& error);

}  // namespace device
