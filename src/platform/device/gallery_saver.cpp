/*
 * Takes images on the main thread, encodes and stores them on one worker thread, and sends each
 * result back through a ticket reserved on the world's queue. SaveImageToGallery fills a Job and
 * queues it; Run takes the jobs in order, one at a time, and posts the report. mutex_ guards the
 * job list and closing_.
 */
#include "platform/device/gallery_saver.h"

#include "platform/engine/world.h"
#include "platform/png/png_encoder.h"

namespace device {

std::vector<uint8_t> EncodePng(const GalleryImage& image, std::string& error) {
  // Widened before multiplying, so a large width cannot overflow int. A negative width is rejected
  // below before row is used.
  size_t row = static_cast<size_t>(image.width) * 4;
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() < row * static_cast<size_t>(image.height)) {
    error = "no picture to save (" + std::to_string(image.width) + "x" +
            std::to_string(image.height) + ")";
    return {};
  }
  std::vector<uint8_t> out = png::Encode(
      {.width = image.width, .height = image.height, .pixels = image.pixels, .bottomUp = true},
      error);
  if (out.empty()) error = "cannot encode the PNG: " + error;
  return out;
}

// The worker may run at once; worker_ is declared last, so the members Run uses are already built.
GallerySaver::GallerySaver(engine::World& world, std::unique_ptr<GalleryStore> store)
    : world_(world), store_(std::move(store)), worker_([this] { Run(); }) {}

GallerySaver::~GallerySaver() {
  {
    // Set under the lock, or the worker could miss it between testing its condition and falling
    // asleep.
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

void GallerySaver::SaveImageToGallery(GalleryImage image, std::string album, std::string fileName,
                                      Callback callback) {
  // failing_ is copied now, so a later SetFailing does not change saves already asked for.
  Job job{std::move(image),
          std::move(album),
          std::move(fileName),
          failing_,
          &world_.trace(),
          world_.queue().Reserve(world_.time().frameCount + kReportFrames, "gallery save"),
          std::move(callback),
          pending_};
  ++*pending_;
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void GallerySaver::Run() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return closing_ || !jobs_.empty(); });
      // An empty list here means closing_ is set. Testing the list, not the flag, lets queued jobs
      // finish first.
      if (jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    StoreResult result;
    if (job.fail) {
      result.path = store_->PathOf(job.album, job.fileName);
      result.error = "the gallery refused the save";
    } else {
      std::string error;
      std::vector<uint8_t> png = EncodePng(job.image, error);
      if (png.empty()) {
        result.path = store_->PathOf(job.album, job.fileName);
        result.error = error;
      } else {
        result = store_->Store(job.album, job.fileName, png);
      }
    }
    // The world may be gone by now: the ticket then drops the report unrun.
    job.ticket.Post([trace = job.trace, result = std::move(result),
                     callback = std::move(job.callback), pending = std::move(job.pending)] {
      --*pending;
      trace->Write("photo", result.ok ? "saved " + result.path : "failed " + result.error);
      if (callback) callback(result.ok, result.path);
    });
  }
}

}  // namespace device
