// The camera screen's own pictures: the rounded frame around the live picture, and the
// watermark stamped onto every photo.
#include "jobs.h"
#include "style.h"

namespace tinyphone::assets {
namespace {

constexpr uint32_t kCameraBackground = 0xFFE9A8;  // the camera screen's colour in its scene

// As wide and tall as the frame's rect in the scene: the picture shows through a rounded
// window with a white rim, and the corners outside it are the screen's own colour.
Canvas CameraFrame() {
  Canvas c(920, 1070);
  c.Fill(RoundRect(0, 0, 920, 1070, 0), Hex(kCameraBackground));
  Shape window = RoundRect(20, 20, 880, 1030, 64);
  c.Erase(window);
  c.Fill(window.Outline(6), Hex(0xFFFFFF));
  return c;
}

// The stamp adds its colours to the photo's, so it is drawn over black: black adds nothing,
// and what shows is a soft light badge with the app's logo and three stars.
Canvas Watermark() {
  Canvas c(240, 96);
  c.Fill(RoundRect(0, 0, 240, 96, 0), Hex(0x000000));
  Shape pill = RoundRect(4, 4, 232, 88, 44);
  c.Fill(pill, WithAlpha(kWhite, 0.35f));
  c.Fill(pill.Outline(3), WithAlpha(kWhite, 0.55f));
  c.Draw(Logo(512), 12, 8, 80, 80, 0.7f);
  const float xs[] = {122, 162, 200};
  const uint32_t colors[] = {0xFFC83D, 0xFF6FA5, 0x3A8DFF};
  for (int i = 0; i < 3; ++i) {
    Shape star = Star(xs[i], 48, 16 - 1.5f * i, 7 - 0.7f * i, 5, 0).Offset(2);
    c.Fill(star, Hex(colors[i]), 0.75f - 0.12f * static_cast<float>(i));
  }
  return c;
}

}  // namespace

std::vector<SpriteJob> CameraSprites() {
  return {{"camera_frame.png", CameraFrame}, {"watermark.png", Watermark}};
}

}  // namespace tinyphone::assets
