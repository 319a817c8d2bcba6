/*
 * Shrinks an RGBA picture by averaging areas, fed one input row at a time, top first. The
 * constructor lists which input columns each output column overlaps and by how much. AddRow sums a
 * row across with those weights, then shares it among the output rows it overlaps, and FinishRow
 * turns each completed sum into bytes. The output is complete only after inHeight_ rows.
 */
#include "platform/render/sprite_shrinker.h"

#include <algorithm>
#include <cmath>

namespace render {

SpriteShrinker::SpriteShrinker(int inWidth, int inHeight, int outWidth, int outHeight)
    : inWidth_(std::max(1, inWidth)),
      inHeight_(std::max(1, inHeight)),
      outWidth_(std::clamp(outWidth, 1, inWidth_)),
      outHeight_(std::clamp(outHeight, 1, inHeight_)),
      scaleY_(static_cast<double>(inHeight_) / outHeight_),
      columnStart_(static_cast<size_t>(outWidth_) + 1),
      across_(static_cast<size_t>(outWidth_) * 4),
      sum_(static_cast<size_t>(outWidth_) * 4),
      out_(static_cast<size_t>(outWidth_) * outHeight_ * 4) {
  double scaleX = static_cast<double>(inWidth_) / outWidth_;
  area_ = static_cast<float>(scaleX * scaleY_);
  // From 5 columns to 2, scaleX is 2.5: output 0 takes inputs 0 and 1 whole and half of 2, output
  // 1 the other half and 3 and 4.
  for (int ox = 0; ox < outWidth_; ++ox) {
    double x0 = ox * scaleX, x1 = (ox + 1) * scaleX;
    columnStart_[static_cast<size_t>(ox)] = taps_.size();
    int last = std::min(inWidth_ - 1, static_cast<int>(std::ceil(x1)) - 1);
    for (int ix = static_cast<int>(std::floor(x0)); ix <= last; ++ix) {
      double w = std::min(x1, ix + 1.0) - std::max(x0, static_cast<double>(ix));
      if (w > 1e-9) taps_.push_back({ix, static_cast<float>(w)});
    }
  }
  // The extra end entry lets AddRow read the last column's range like the others.
  columnStart_[static_cast<size_t>(outWidth_)] = taps_.size();
}

void SpriteShrinker::AddRow(const uint8_t* row) {
  if (inRow_ >= inHeight_) return;
  for (int ox = 0; ox < outWidth_; ++ox) {
    float r = 0, g = 0, b = 0, a = 0;
    for (size_t t = columnStart_[static_cast<size_t>(ox)];
         t < columnStart_[static_cast<size_t>(ox) + 1]; ++t) {
      const uint8_t* p = row + static_cast<std::ptrdiff_t>(taps_[t].x) * 4;
      // Colour is weighted by alpha, so transparent pixels do not tint their neighbours.
      float wa = p[3] * taps_[t].weight;
      r += p[0] * wa;
      g += p[1] * wa;
      b += p[2] * wa;
      a += wa;
    }
    float* d = &across_[static_cast<size_t>(ox) * 4];
    d[0] = r, d[1] = g, d[2] = b, d[3] = a;
  }
  // The input row covers [inRow_, inRow_ + 1): its share of each output row it overlaps.
  const double y0 = inRow_, y1 = inRow_ + 1.0;
  const bool lastRow = inRow_ + 1 == inHeight_;
  while (outRow_ < outHeight_) {
    double o0 = outRow_ * scaleY_, o1 = (outRow_ + 1) * scaleY_;
    auto w = static_cast<float>(std::min(y1, o1) - std::max(y0, o0));
    if (w > 0) {
      for (size_t i = 0; i < sum_.size(); ++i) sum_[i] += across_[i] * w;
    }
    // The last input row closes the remaining output row even if rounding puts its end slightly
    // further on.
    if (o1 > y1 + 1e-9 && !lastRow) break;  // the output row goes on into the next input row
    FinishRow();
  }
  ++inRow_;
}

void SpriteShrinker::FinishRow() {
  uint8_t* d = out_.data() + static_cast<size_t>(outRow_) * outWidth_ * 4;
  for (int ox = 0; ox < outWidth_; ++ox, d += 4) {
    const float* s = &sum_[static_cast<size_t>(ox) * 4];
    if (s[3] <= 0) {
      d[0] = d[1] = d[2] = d[3] = 0;
      continue;
    }
    // Dividing by the summed alpha undoes the weighting. A 2 x 2 block with two opaque pixels sums
    // to 510: their colour stays undimmed, and alpha becomes 510 / 4, rounded to 128.
    for (int c = 0; c < 3; ++c) {
      d[c] = static_cast<uint8_t>(std::clamp(std::lround(s[c] / s[3]), 0L, 255L));
    }
    d[3] = static_cast<uint8_t>(std::clamp(std::lround(s[3] / area_), 0L, 255L));
  }
  // Cleared here because the same input row may go on into the next output row.
  std::fill(sum_.begin(), sum_.end(), 0.0f);
  ++outRow_;
}

}  // namespace render
