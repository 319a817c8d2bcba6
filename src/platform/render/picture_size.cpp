/*
 * Picks a reader by the file's extension or leading bytes and returns what the header claims,
 * without decoding a pixel. ReadPictureSize opens the file and reads its head; the JPEG and TGA
 * readers go back to the open file for bytes at given offsets, while the SVG reader searches the
 * head already in memory. On failure the error text is set and the size stays 0 by 0; a PNG also
 * comes back as 0 by 0, but without an error.
 */
#include "platform/render/picture_size.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

namespace render {

namespace {

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// SVG's root element is looked for where SDL_image looks for it, in the first 4 KiB.
constexpr size_t kSvgHead = 4096;

// A short read counts as failure, so an offset past the file's end fails here even where the seek
// succeeds.
bool ReadAt(std::FILE* f, long offset, unsigned char* out, size_t n) {
  return std::fseek(f, offset, SEEK_SET) == 0 && std::fread(out, 1, n, f) == n;
}

PictureSize Jpeg(std::FILE* f) {
  PictureSize size;
  size.format = PictureFormat::Jpeg;
  long at = 2;
  unsigned char marker[4];
  // Segments are walked by their lengths up to the first frame header, which holds the size.
  for (int segments = 0; segments < 1000 && ReadAt(f, at, marker, 4); ++segments) {
    if (marker[0] != 0xff) break;
    const unsigned type = marker[1];
    if (type == 0xff) {  // fill byte
      // 0xff may be repeated as padding before a marker: one step on, the next byte is tried in
      // its place.
      ++at;
      continue;
    }
    const long length = (marker[2] << 8) | marker[3];
    // 0xc4, 0xc8 and 0xcc lie among the frame types but start no frame.
    const bool frame = type >= 0xc0 && type <= 0xcf && type != 0xc4 && type != 0xc8 && type != 0xcc;
    if (frame) {
      unsigned char header[5];
      // After marker and length comes one byte of sample precision, then height and width, high
      // byte first: 04 38 is 1080.
      if (!ReadAt(f, at + 4, header, 5)) break;
      size.height = (header[1] << 8) | header[2];
      size.width = (header[3] << 8) | header[4];
      return size;
    }
    // Compressed data follows a start of scan, so the walk ends there; a length counts its own two
    // bytes and cannot be below 2.
    if (type == 0xd9 || type == 0xda || length < 2) break;
    // From offset 2, a length of 16 leads to 20: two marker bytes, then the length with itself
    // included.
    at += 2 + length;
  }
  size.error = "no JPEG frame header";
  return size;
}

PictureSize Tga(std::FILE* f) {
  PictureSize size;
  size.format = PictureFormat::Tga;
  unsigned char header[18];
  if (!ReadAt(f, 0, header, sizeof header)) {
    size.error = "TGA header cut short";
    return size;
  }
  // Low byte first: 80 07 is 1920.
  size.width = header[12] | (header[13] << 8);
  size.height = header[14] | (header[15] << 8);
  return size;
}

// An SVG length in pixels at 96 dots an inch, as SDL_image's renderer reads it; 0 for none or
// a relative one (percent, em).
double SvgLength(std::string_view value) {
  std::string text(value);
  char* end = nullptr;
  const double number = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || !std::isfinite(number) || number <= 0) return 0;
  const std::string_view unit(end);
  if (unit.empty() || unit == "px") return number;
  // 12pt gives 16 pixels.
  if (unit == "pt") return number * 96 / 72;
  if (unit == "pc") return number * 16;
  if (unit == "mm") return number * 96 / 25.4;
  if (unit == "cm") return number * 96 / 2.54;
  if (unit == "in") return number * 96;
  return 0;
}

// The value of attribute `name` in the tag `tag`, or "".
std::string_view Attribute(std::string_view tag, std::string_view name) {
  for (size_t at = 0; (at = tag.find(name, at)) != std::string_view::npos; at += name.size()) {
    // Whitespace must stand before the name, or "width" would be found inside "stroke-width".
    const bool starts = at > 0 && std::isspace(static_cast<unsigned char>(tag[at - 1]));
    size_t eq = at + name.size();
    while (eq < tag.size() && std::isspace(static_cast<unsigned char>(tag[eq]))) ++eq;
    if (!starts || eq >= tag.size() || tag[eq] != '=') continue;
    size_t open = eq + 1;
    while (open < tag.size() && std::isspace(static_cast<unsigned char>(tag[open]))) ++open;
    if (open >= tag.size() || (tag[open] != '"' && tag[open] != '\'')) continue;
    const size_t close = tag.find(tag[open], open + 1);
    if (close == std::string_view::npos) break;
    return tag.substr(open + 1, close - open - 1);
  }
  return {};
}

PictureSize Svg(std::string_view head) {
  PictureSize size;
  size.format = PictureFormat::Svg;
  const size_t open = head.find("<svg");
  const size_t close = head.find('>', open);
  // Without "<svg", open is npos and the search from there gives npos as well, so one test covers
  // both.
  if (close == std::string_view::npos) {
    size.error = "SVG root element not found in its first 4 KiB";
    return size;
  }
  const std::string_view tag = head.substr(open, close - open);
  double width = SvgLength(Attribute(tag, "width"));
  double height = SvgLength(Attribute(tag, "height"));
  if (width <= 0 || height <= 0) {
    const std::string box(Attribute(tag, "viewBox"));
    double x = 0, y = 0, w = 0, h = 0;
    // The viewBox fills in just the side that is missing: width="48" with viewBox="0 0 24 32"
    // gives 48 by 32.
    if (std::sscanf(box.c_str(), "%lf%*[ ,]%lf%*[ ,]%lf%*[ ,]%lf", &x, &y, &w, &h) == 4) {
      width = width > 0 ? width : w;
      height = height > 0 ? height : h;
    }
  }
  // Written as a negation so that a NaN read from the viewBox is refused too.
  if (!(width > 0 && height > 0)) {
    size.error = "SVG gives no size in pixels (width and height, or a viewBox)";
    return size;
  }
  // Beyond any limit as it is: the caller refuses it by its size.
  size.width = static_cast<int>(std::min(std::ceil(width), 1e9));
  // The cap keeps the value within int for the cast; a fraction rounds up, 10.2 to 11.
  size.height = static_cast<int>(std::min(std::ceil(height), 1e9));
  return size;
}

}  // namespace

PictureSize ReadPictureSize(const std::string& file) {
  File f(std::fopen(file.c_str(), "rb"), &std::fclose);
  if (!f) return {PictureFormat::Jpeg, 0, 0, std::strerror(errno)};
  std::string ext = std::filesystem::path(file).extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".tga") return Tga(f.get());
  std::vector<char> head(kSvgHead);
  // A short file leaves fewer bytes than asked for, hence the size tests before each memcmp.
  head.resize(std::fread(head.data(), 1, head.size(), f.get()));
  if (head.size() >= 8 && std::memcmp(head.data(), "\x89PNG\r\n\x1a\n", 8) == 0) {
    PictureSize png;
    png.format = PictureFormat::Png;
    return png;
  }
  if (head.size() >= 3 && std::memcmp(head.data(), "\xff\xd8\xff", 3) == 0) return Jpeg(f.get());
  const std::string_view text(head.data(), head.size());
  if (text.find("<svg") != std::string_view::npos) return Svg(text);
  return {PictureFormat::Jpeg, 0, 0, "not a PNG, JPEG, TGA or SVG picture"};
}

}  // namespace render
