// Shrinks an RGBA8 picture fed to it row by row, so a big file can be decoded straight to the
// size it is drawn at without ever holding it whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace render {

// Each output pixel is the area-weighted mean of the input pixels it covers, averaged with their
// alpha applied, so transparent pixels lend an edge no colour. Output sides are at most the
// input's and at least 1.
class SpriteShrinker {
 public:
  SpriteShrinker(int inWidth, int inHeight, int outWidth, int outHeight);

  // One input row of inWidth * 4 bytes; rows come top first, inHeight of them.
  void AddRow(const uint8_t* row);
  // outWidth * outHeight * 4 bytes once every row is in.
  std::vector<uint8_t> Take() { return std::move(out_); }

 private:
  struct Tap {
    int x;
    float weight;
  };
  void FinishRow();

  int inWidth_, inHeight_, outWidth_, outHeight_;
  double scaleY_;
  float area_;                       // input pixels per output pixel
  std::vector<Tap> taps_;            // the input columns of each output column, in order
  std::vector<size_t> columnStart_;  // outWidth + 1 offsets into taps_
  std::vector<float> across_;        // the current input row, shrunk across: r*a, g*a, b*a, a
  std::vector<float> sum_;           // the output row being gathered, same layout
  int inRow_ = 0;
  int outRow_ = 0;
  std::vector<uint8_t> out_;
};

}  // namespace render
