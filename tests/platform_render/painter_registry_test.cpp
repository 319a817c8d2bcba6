// Each component is painted by the painter registered for its type, found once per type: a
// type derived from a widget is painted as that widget, a type no painter takes is skipped.
#include "platform/render/painter_registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/world.h"
#include "platform/render/brush.h"
#include "platform/ui/image.h"
#include "platform/ui/particle_effect.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace render {
namespace {

std::vector<std::string> painted;

void PaintText(const ui::Text& text, const ui::RectTransform&, Brush&) {
  painted.push_back("text " + text.text);
}
void PaintImage(const ui::Image&, const ui::RectTransform&, Brush&) {
  painted.push_back("image");
}
void PaintParticles(const ui::ParticleEffect&, const ui::RectTransform* rt, Brush&) {
  painted.push_back(rt ? "particles in a rect" : "particles");
}

struct Caption : ui::Text {};

TEST(PainterRegistry, EachComponentByItsTypesPainter) {
  engine::World world;
  auto& placed = world.CreateRoot("placed");
  auto& rt = placed.AddComponent<ui::RectTransform>();
  placed.AddComponent<ui::Text>().text = "plain";
  placed.AddComponent<Caption>().text = "derived";
  placed.AddComponent<ui::Image>();
  auto& loose = world.CreateRoot("loose");
  loose.AddComponent<ui::Text>().text = "without a rect";
  loose.AddComponent<ui::ParticleEffect>();

  PainterRegistry registry;
  registry.Add<ui::Text>(PaintText);
  registry.Add<ui::Image>(PaintImage);
  registry.AddWithoutRect<ui::ParticleEffect>(PaintParticles);
  DrawList list;
  SpriteCache sprites(nullptr);
  Brush brush(nullptr, SDL_PIXELFORMAT_ARGB8888, list, sprites);  // these draw nothing with it
  painted.clear();
  for (int frame = 0; frame < 2; ++frame) {  // the second finds every type remembered
    for (auto& c : placed.components()) registry.Paint(*c, &rt, brush);
    for (auto& c : loose.components()) registry.Paint(*c, nullptr, brush);
  }
  const std::vector<std::string> once{"text plain", "text derived", "image", "particles"};
  std::vector<std::string> twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(painted, twice) << "the rect transform paints nothing; a text needs a rect";
}

}  // namespace
}  // namespace render
