#include "platform/device/gallery_saver.h"

#include <spng.h>

#include <cstdlib>

#include "platform/engine/world.h"

namespace device {

std::vector<uint8_t> EncodePng(const GalleryImage& image, std::string& error) {
  std::vector<uint8_t> out;
  size_t row = static_cast<size_t>(image.width) * 4;
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() < row * static_cast<size_t>(image.height)) {
    error = "no picture to save (" + std::to_string(image.width) + "x" +
            std::to_string(image.height) + ")";
    return out;
  }
  std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(SPNG_CTX_ENCODER),
                                                     &spng_ctx_free);
  if (!ctx) {
    error = "cannot start the PNG encoder";
    return out;
  }
  spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
  spng_ihdr ihdr{};
  ihdr.width = static_cast<uint32_t>(image.width);
  ihdr.height = static_cast<uint32_t>(image.height);
  ihdr.bit_depth = 8;
  ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  int rc = spng_set_ihdr(ctx.get(), &ihdr);
  // Row by row from the top, which is the last row of the texture: no flipped copy is made.
  if (rc == 0)
    rc = spng_encode_image(ctx.get(), nullptr, 0, SPNG_FMT_PNG,
                           SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE);
  for (int y = image.height - 1; rc == 0 && y >= 0; --y) {
    rc = spng_encode_row(ctx.get(), image.pixels.data() + static_cast<size_t>(y) * row, row);
  }
  if (rc != 0 && rc != SPNG_EOI) {
    error = std::string("cannot encode the PNG: ") + spng_strerror(rc);
    return out;
  }
  size_t size = 0;
  int err = 0;
  void* buffer = spng_get_png_buffer(ctx.get(), &size, &err);
  if (!buffer) {
    error = std::string("cannot encode the PNG: ") + spng_strerror(err);
    return out;
  }
  out.assign(static_cast<uint8_t*>(buffer), static_cast<uint8_t*>(buffer) + size);
  std::free(buffer);  // NOLINT(cppcoreguidelines-no-malloc): spng allocates it with malloc
  return out;
}

GallerySaver::GallerySaver(engine::World& world, std::unique_ptr<GalleryStore> store)
    : world_(world), store_(std::move(store)), worker_([this] { Run(); }) {}

GallerySaver::~GallerySaver() {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

void GallerySaver::SaveImageToGallery(GalleryImage image, std::string album, std::string fileName,
                                      Callback callback) {
  Job job{std::move(image),
          std::move(album),
          std::move(fileName),
          failing_,
          &world_.trace(),
          world_.queue().Reserve(world_.time().frameCount + kReportFrames, "gallery save"),
          std::move(callback)};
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
    job.ticket.Post(
        [trace = job.trace, result = std::move(result), callback = std::move(job.callback)] {
          trace->Write("photo", result.ok ? "saved " + result.path : "failed " + result.error);
          if (callback) callback(result.ok, result.path);
        });
  }
}

}  // namespace device
