// A picture's format and pixel size read from its header alone, so a file that claims a huge
// size is refused before a decoder allocates it: JPEG, TGA and SVG, the formats besides PNG.
#pragma once

#include <string>

namespace render {

enum class PictureFormat { Png, Jpeg, Tga, Svg };

struct PictureSize {
  PictureFormat format = PictureFormat::Jpeg;
  int width = 0;  // in pixels; for an SVG, the size it is drawn at
  int height = 0;
  std::string error;  // what is wrong, when the size cannot be read
};

// TGA is told by its name (it has no signature); JPEG and SVG by their content. A PNG (by its
// signature, whatever its name) is only named: its own reader checks its size.
PictureSize ReadPictureSize(const std::string& file);

}  // namespace render
