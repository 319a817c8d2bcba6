// The moving picture a simulated camera delivers: bright bars, a ball that crosses the frame
// and two corner marks (red at the top left, blue at the bottom left) that show which way up
// the picture is. Depends only on the frame number, so runs repeat exactly.
#pragma once

#include <cstdint>
#include <span>

namespace capture {

// Writes width * height RGBA pixels, bottom row first.
void DrawTestPicture(std::span<uint8_t> out, int width, int height, uint64_t frame);

}  // namespace capture
