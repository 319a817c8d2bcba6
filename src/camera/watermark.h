// The watermark stamp of a photo: the watermark's colours added to the photo's, each channel
// saturating at full intensity, the photo's alpha kept. Only the part of the watermark that
// lies inside the photo is stamped.
#pragma once

#include "platform/capture/rgba32_texture.h"

namespace camera {

// Lower-left corner of the stamp: (photo width / watermark width + 25, photo height /
// watermark height), integer quotients.
struct StampPosition {
  int x = 0;
  int y = 0;
};
StampPosition WatermarkPosition(int photoWidth, int photoHeight, int markWidth, int markHeight);

// Stamps `watermark` onto `photo` in place and applies the photo.
void StampWatermark(capture::Rgba32Texture& photo, const capture::Rgba32Texture& watermark);

}  // namespace camera
