// Where a picture is wholly see-through (a frame's hole): a blended copy of it need not be
// drawn there, since every pixel there leaves what is under it as it was.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace render {

// Pictures smaller than this are not searched: little is spared by skipping their holes.
constexpr int kSmallestSearchedArea = 256 * 256;

// The largest rect of pixels of alpha 0 in RGBA pixels (4 bytes a pixel, rows `width` pixels
// long), in picture pixels; empty when there is none or the picture is smaller than the above,
// or its centre pixel shows (only frames round a hole are searched: a photo costs one look).
SDL_Rect LargestTransparentRect(const uint8_t* rgba, int width, int height);

}  // namespace render
