// The video chooser's four clips, each sixteen seconds of bright shapes moving to a tune in
// 720p (bouncing balls, a parade of stars, a turning rainbow wheel, rising bubbles), and the
// player tests' timing fixture: black with a white flash and a beep together, once a second.
#include "video_clips.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "loudness.h"
#include "sound.h"
#include "tune.h"

namespace tinyphone::assets {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The clamp matters because a weight above 1 would overshoot the target and wrap in a byte.
// Rounding makes a weight of 1 land exactly on the colour; 100 blended towards 200 at 0.25 gives
// 125.
void Blend(uint8_t* px, const uint8_t color[3], float a) {
  if (a <= 0) return;
  a = std::min(a, 1.0f);
  for (int c = 0; c < 3; ++c)
    px[c] = static_cast<uint8_t>(std::lround(px[c] + (color[c] - px[c]) * a));
}

// Runs `cover(x, y)` (0..1) over the box's pixels and blends the colour by it.
template <class F>
void Cover(Frame& f, float x0, float y0, float x1, float y1, const uint8_t color[3], float opacity,
           F cover) {
  // Clipping to the frame lets the scenes place shapes partly or wholly outside it. A box entirely
  // off the picture leaves an empty range, so no pixel is touched.
  int ix0 = std::max(0, static_cast<int>(std::floor(x0))),
      iy0 = std::max(0, static_cast<int>(std::floor(y0)));
  int ix1 = std::min(f.width, static_cast<int>(std::ceil(x1))),
      iy1 = std::min(f.height, static_cast<int>(std::ceil(y1)));
  for (int y = iy0; y < iy1; ++y) {
    for (int x = ix0; x < ix1; ++x) {
      // Coverage is sampled at the pixel's centre, hence the half.
      float a = cover(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      Blend(&f.rgb[(static_cast<size_t>(y) * f.width + x) * 3], color, a * opacity);
    }
  }
}

// Takes the distance inside an outline in pixels, negative when outside, and turns it into a ramp
// one pixel wide: -0.5 gives 0, 0 gives 0.5 and 0.5 gives 1. This is the shapes' anti-aliasing,
// and why their boxes are padded by 1.
float Edge(float inside) {
  return std::clamp(inside + 0.5f, 0.0f, 1.0f);
}

// A simple tune: a looping pentatonic melody over a two-note bass, for `seconds`.
std::vector<float> Tune(float seconds, float bpm, int root, std::vector<int> steps, Wave lead) {
  Sound s(seconds + 0.5f);
  std::vector<Note> melody, bass;
  float beats = seconds * bpm / 60.0f;
  // Walks in half beats, keeping only steps that fit whole: 16 seconds at 120 per minute is 32
  // beats, so 64 steps.
  for (float b = 0; b + 0.5f <= beats; b += 0.5f) {
    // The pattern repeats by this remainder, so steps must not be empty. A negative step is a rest
    // that still takes up its half beat.
    int i = static_cast<int>(b * 2) % static_cast<int>(steps.size());
    if (steps[static_cast<size_t>(i)] >= 0)
      melody.push_back({b, 0.45f, root + steps[static_cast<size_t>(i)], 1});
  }
  // An octave below the root, two beats on the root and two a fifth higher: root 72 gives 60, 60,
  // 67, 67.
  for (float b = 0; b + 1 <= beats; b += 1)
    bass.push_back({b, 0.9f, root - 12 + (static_cast<int>(b) % 4 < 2 ? 0 : 7), 1});
  Play(s, melody, bpm, {lead, {0.005f, 0.25f, 0.2f, 0.12f}, 0.22f});
  Play(s, bass, bpm, {Wave::kTriangle, {0.01f, 0.3f, 0.3f, 0.1f}, 0.18f});
  std::vector<float> out = s.Samples();
  // Cuts the spare half second so the sound is exactly as long as asked.
  out.resize(static_cast<size_t>(seconds * Sound::kRate));
  // Fade the last half second so the video ends softly.
  size_t fade = Sound::kRate / 2;
  // Runs backwards from the end: the last sample is multiplied by 0, the one 12000 earlier by a
  // half. The second test protects tunes shorter than the fade.
  for (size_t i = 0; i < fade && i < out.size(); ++i) out[out.size() - 1 - i] *= float(i) / fade;
  return out;
}

const uint8_t kWhite[3] = {255, 255, 255};

// Like the other scenes, this depends on t alone and keeps nothing between pictures, so any moment
// can be drawn by itself. Positions are fixed for a 1280 by 720 frame, and later shapes cover
// earlier ones.
void BouncingBalls(Frame& f, float t) {
  const uint8_t top[3] = {120, 200, 255}, bottom[3] = {200, 240, 255};
  f.VerticalGradient(top, bottom);
  const uint8_t grass[3] = {110, 200, 80};
  f.Box(640, 690, 700, 60, 0, grass);
  static const uint8_t colors[][3] = {{255, 82, 82},  {255, 193, 7},  {76, 175, 80},
                                      {33, 150, 243}, {156, 39, 176}, {255, 112, 67}};
  for (int i = 0; i < 6; ++i) {
    float phase = t * (1.6f + 0.23f * i) + i * 0.9f;
    // The absolute sine turns sharply at the ground and slowly at the top, which reads as a
    // bounce. At height 0 the ball's lower edge is at 630, the top of the grass.
    float height = std::abs(std::sin(phase)) * (380 - 30 * i);
    float x = 130 + 205 * i;
    float r = 55 + 8 * (i % 3);
    float y = 630 - r - height;
    const uint8_t shade[3] = {70, 140, 60};
    // The shadow shrinks as the ball climbs, from its full radius on the ground to 0.525 of it at
    // a height of 380.
    f.Disc(x, 640, r * (0.5f + 0.5f * (1 - height / 400)), shade, 0.35f);
    f.Disc(x, y, r, colors[i]);
    f.Disc(x - r * 0.35f, y - r * 0.35f, r * 0.25f, kWhite, 0.6f);
  }
}

void StarParade(Frame& f, float t) {
  const uint8_t top[3] = {40, 20, 110}, bottom[3] = {110, 40, 160};
  f.VerticalGradient(top, bottom);
  for (int i = 0; i < 40; ++i) {
    float x = std::fmod(i * 197.0f + t * 15, 1280.0f), y = std::fmod(i * 83.0f, 720.0f);
    float twinkle = 0.5f + 0.5f * std::sin(t * 3 + i);
    f.Disc(x, y, 3 + 2 * twinkle, kWhite, 0.5f + 0.5f * twinkle);
  }
  static const uint8_t colors[][3] = {
      {255, 235, 59}, {255, 128, 171}, {128, 222, 234}, {255, 171, 64}, {178, 255, 89}};
  for (int i = 0; i < 7; ++i) {
    float speed = 120 + 25 * (i % 3);
    // The track runs from -150 to 1430. The largest star has a radius of 85, so the jump back to
    // the start happens out of sight.
    float x = std::fmod(i * 260.0f + t * speed, 1280.0f + 300) - 150;
    float y = 360 + std::sin(t * 1.5f + i * 1.3f) * 200;
    f.Star(x, y, 70 + 15 * (i % 2), t * (0.8f + 0.1f * i), colors[i % 5]);
  }
}

void RainbowWheel(Frame& f, float t) {
  float hue = std::fmod(t * 0.05f, 1.0f);
  // The swings are sized to stay within a byte: red and blue run from 145 to 255, green from 205
  // to 255. Larger ones would overflow the cast.
  uint8_t bg[3] = {static_cast<uint8_t>(200 + 55 * std::sin(hue * 2 * kPi)),
                   static_cast<uint8_t>(230 + 25 * std::sin(hue * 2 * kPi + 2)),
                   static_cast<uint8_t>(200 + 55 * std::sin(hue * 2 * kPi + 4))};
  f.Clear(bg[0], bg[1], bg[2]);
  static const uint8_t colors[][3] = {{244, 67, 54},  {255, 152, 0}, {255, 235, 59}, {76, 175, 80},
                                      {33, 150, 243}, {63, 81, 181}, {156, 39, 176}};
  float turn = t * 0.9f;
  for (int i = 0; i < 7; ++i) {
    float a = turn + i * 2 * kPi / 7;
    f.Disc(640 + std::cos(a) * 230, 360 + std::sin(a) * 230, 80, colors[i]);
  }
  // The hub peaks at a radius of 126.5, still short of the 150 where the ring of discs begins.
  float pulse = 1 + 0.15f * std::sin(t * 4);
  f.Disc(640, 360, 110 * pulse, kWhite);
  const uint8_t center[3] = {255, 193, 7};
  f.Star(640, 360, 80 * pulse, -turn * 1.5f, center);
}

void BubbleGarden(Frame& f, float t) {
  const uint8_t top[3] = {0, 150, 220}, bottom[3] = {0, 80, 160};
  f.VerticalGradient(top, bottom);
  const uint8_t sand[3] = {255, 213, 128};
  f.Box(640, 700, 700, 40, 0, sand);
  static const uint8_t plants[][3] = {{46, 204, 113}, {39, 174, 96}, {130, 224, 170}};
  for (int i = 0; i < 9; ++i) {
    float x = 80 + i * 140 + std::sin(t * 1.2f + i) * 18;
    f.Box(x, 600, 18, 90 + 20 * (i % 3), 14, plants[i % 3]);
    // The head's centre is 10 above the top of its stalk for all three heights, so both lines must
    // change together.
    f.Disc(x, 500 - 20 * (i % 3), 30, plants[(i + 1) % 3]);
  }
  for (int i = 0; i < 18; ++i) {
    float speed = 60 + 15 * (i % 4);
    // Subtracting the remainder makes bubbles rise from 760 to -100, past the top edge, before
    // they start again.
    float y = 760 - std::fmod(t * speed + i * 97.0f, 860.0f);
    float x = std::fmod(i * 151.0f, 1280.0f) + std::sin(t * 2 + i) * 25;
    float r = 18 + 6 * (i % 5);
    const uint8_t bubble[3] = {200, 240, 255};
    f.Disc(x, y, r, bubble, 0.55f);
    f.Disc(x - r * 0.3f, y - r * 0.3f, r * 0.3f, kWhite, 0.8f);
  }
  const uint8_t fish[3] = {255, 112, 67};
  // Runs from -110 to 1390, so body and tail are both off the picture when the position wraps. The
  // tail repeats the body's sine to stay attached.
  float fx = std::fmod(t * 110, 1500.0f) - 110;
  f.Disc(fx, 300 + std::sin(t * 2) * 40, 45, fish);
  f.Star(fx - 55, 300 + std::sin(t * 2) * 40, 30, 0, fish);
}

// The timing fixture: black, and for one picture at each whole second a white screen, with a
// beep that starts at the same moment.
void Flashes(Frame& f, float t) {
  // The small nudge counts a time that rounding left just under a whole second, such as 0.99999,
  // as that second.
  float into = t - std::floor(t + 1e-4f);
  // The first test skips second 0, where Beeps is silent too. The limit is just under one picture
  // at 24 per second, so the next picture is black again; a different frame rate needs a different
  // limit.
  bool flash = t > 0.5f && into < 1.0f / 24 - 1e-4f;
  f.Clear(flash ? 255 : 0, flash ? 255 : 0, flash ? 255 : 0);
}

std::vector<float> Beeps(float seconds) {
  std::vector<float> s(static_cast<size_t>(seconds * Sound::kRate), 0.0f);
  // For 4 seconds the beeps fall at 1, 2 and 3, matching the flashes.
  for (int second = 1; second < static_cast<int>(seconds); ++second) {
    size_t start = static_cast<size_t>(second) * Sound::kRate;
    // 3000 samples, or 62.5 cycles, so the tone both starts and stops near a zero crossing without
    // an envelope to blur its onset.
    for (size_t i = 0; i < Sound::kRate / 16 && start + i < s.size(); ++i)
      s[start + i] = 0.8f * std::sin(2 * kPi * 1000.0f * static_cast<float>(i) / Sound::kRate);
  }
  return s;
}

}  // namespace

void Frame::Clear(uint8_t r, uint8_t g, uint8_t b) {
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
    rgb[i] = r;
    rgb[i + 1] = g;
    rgb[i + 2] = b;
  }
}

void Frame::VerticalGradient(const uint8_t top[3], const uint8_t bottom[3]) {
  for (int y = 0; y < height; ++y) {
    // The last row gets exactly the bottom colour, and the max avoids dividing by zero in a frame
    // one row high.
    float t = static_cast<float>(y) / static_cast<float>(std::max(1, height - 1));
    uint8_t c[3];
    for (int k = 0; k < 3; ++k)
      c[k] = static_cast<uint8_t>(std::lround(top[k] + (bottom[k] - top[k]) * t));
    for (int x = 0; x < width; ++x) {
      uint8_t* px = &rgb[(static_cast<size_t>(y) * width + x) * 3];
      px[0] = c[0];
      px[1] = c[1];
      px[2] = c[2];
    }
  }
}

void Frame::Disc(float cx, float cy, float radius, const uint8_t color[3], float opacity) {
  if (opacity <= 0) return;
  Cover(*this, cx - radius - 1, cy - radius - 1, cx + radius + 1, cy + radius + 1, color, opacity,
        [&](float x, float y) { return Edge(radius - std::hypot(x - cx, y - cy)); });
}

void Frame::Box(float cx, float cy, float halfW, float halfH, float corner, const uint8_t color[3],
                float opacity) {
  Cover(*this, cx - halfW - 1, cy - halfH - 1, cx + halfW + 1, cy + halfH + 1, color, opacity,
        [&](float x, float y) {
          // Measures from an inner rectangle shrunk by the corner radius, then takes that radius
          // off again, which rounds the corners. With halfW 18 and corner 14, a point level with
          // the centre and 18 to its side gives 14 - 14 = 0, the outline. The corner should not
          // exceed either half size.
          float qx = std::abs(x - cx) - (halfW - corner), qy = std::abs(y - cy) - (halfH - corner);
          float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) +
                          std::min(std::max(qx, qy), 0.0f) - corner;
          return Edge(-outside);
        });
}

void Frame::Star(float cx, float cy, float radius, float turn, const uint8_t color[3]) {
  Cover(*this, cx - radius - 1, cy - radius - 1, cx + radius + 1, cy + radius + 1, color, 1,
        [&](float x, float y) {
          float dx = x - cx, dy = y - cy;
          float a = std::atan2(dy, dx) - turn;
          // The outline's distance from the centre varies with the angle, giving five rounded
          // arms: a radius of 80 dips to 19.2 between them. The turn is in radians.
          float reach = radius * (0.62f + 0.38f * std::cos(5 * a));
          return Edge(reach - std::hypot(dx, dy));
        });
}

std::vector<VideoJob> VideoClips() {
  // Shared by the picture length and the tunes, so sound and picture of the four clips stay
  // equally long.
  constexpr float kSeconds = 16;
  return {
      {"assets/videos/bouncing_balls.webm", "video_thumb_1.png", 2.5f, 1280, 720, 24, kSeconds,
       BouncingBalls,
       [] {
         return Tune(kSeconds, 120, 72, {0, 4, 7, 4, 9, 7, 4, -1}, Wave::kBell);
       },
       kProgrammeLufs},
      {"assets/videos/star_parade.webm", "video_thumb_2.png", 3, 1280, 720, 24, kSeconds,
       StarParade,
       [] {
         return Tune(kSeconds, 100, 67, {7, 4, 2, 0, 2, 4, 7, -1}, Wave::kReed);
       },
       kProgrammeLufs},
      {"assets/videos/rainbow_wheel.webm", "video_thumb_3.png", 2, 1280, 720, 24, kSeconds,
       RainbowWheel,
       [] {
         return Tune(kSeconds, 132, 69, {0, 2, 4, 7, 9, 7, 4, 2}, Wave::kBell);
       },
       kProgrammeLufs},
      {"assets/videos/bubble_garden.webm", "video_thumb_4.png", 4, 1280, 720, 24, kSeconds,
       BubbleGarden,
       [] {
         return Tune(kSeconds, 90, 65, {0, -1, 4, 7, 12, 7, 4, -1}, Wave::kSine);
       },
       kProgrammeLufs},
      {"tests/video_desktop/data/av_sync.webm", "", 0, 320, 180, 24, 4, Flashes,
       [] { return Beeps(4); }},
  };
}

}  // namespace tinyphone::assets
