// What a parent must be able to read on the shipped screens: the permission pills' text against
// every colour the settings page paints them, and the music screen's track names clear of their
// buttons' rounded edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/ui/geometry.h"

namespace {

using Json = nlohmann::json;

Json Scene(const std::string& name) {
  std::ifstream in(std::string(TINYPHONE_SOURCE_DIR) + "/assets/scenes/" + name);
  return Json::parse(in);
}

// A list of the object's, by reference (pointers into it outlive the call), empty if absent.
const Json& List(const Json& object, const char* key) {
  static const Json kNone = Json::array();
  return object.contains(key) ? object[key] : kNone;
}

const Json* Component(const Json& object, const std::string& type) {
  for (const Json& c : List(object, "components")) {
    if (c.value("type", "") == type) return &c;
  }
  return nullptr;
}

// The buttons among `parent`'s children that carry a text label, with that label.
std::vector<std::pair<const Json*, const Json*>> LabelledButtons(const Json& parent) {
  std::vector<std::pair<const Json*, const Json*>> found;
  for (const Json& child : List(parent, "children")) {
    if (!Component(child, "Button")) continue;
    for (const Json& label : List(child, "children")) {
      if (Component(label, "Text")) found.emplace_back(&child, &label);
    }
  }
  return found;
}

double Linear(float channel) {
  return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}
double Luminance(const ui::Color& c) {
  return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b);
}
double Contrast(const ui::Color& a, const ui::Color& b) {
  double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
ui::Color FromHex(const std::string& hex) {
  auto channel = [&](size_t at) { return std::stoi(hex.substr(at, 2), nullptr, 16) / 255.0f; };
  return {channel(1), channel(3), channel(5), 1};
}

TEST(ShippedScreens, PermissionPillTextReadsOnEveryColourThePagePaints) {
  Json scene = Scene("phone_settings.json");
  const Json& page = scene["objects"][0];
  // The pills the page paints by state; other buttons there keep one colour.
  auto pills = LabelledButtons(page);
  std::erase_if(pills, [](const auto& pill) {
    const std::string name = (*pill.first)["name"];
    return !name.ends_with("Check");
  });
  ASSERT_EQ(pills.size(), 3u);  // camera, microphone, storage
  // Off, on, asking and refused: the pill's sprite is white where its text sits.
  for (const ui::Color& paint :
       {ui::Color::White, ui::Color::Green, ui::Color::Yellow, ui::Color::Red}) {
    for (auto [pill, label] : pills) {
      ui::Color text = FromHex((*Component(*label, "Text"))["color"]);
      EXPECT_GE(Contrast(text, paint), 4.5)
          << (*pill)["name"] << " painted " << paint.r << "," << paint.g << "," << paint.b;
    }
  }
}

TEST(ShippedScreens, TrackNamesKeepClearOfTheirButtonsEdges) {
  Json scene = Scene("phone_music.json");
  const Json* core = nullptr;
  for (const Json& child : scene["objects"][0]["children"]) {
    if (child["name"] == "musicPlayerCore") core = &child;
  }
  ASSERT_NE(core, nullptr);
  auto tracks = LabelledButtons(*core);
  ASSERT_GE(tracks.size(), 4u);
  // Labels stretch over their button; a negative size insets them, half on each side.
  constexpr float kRoom = 24;
  for (auto [track, label] : tracks) {
    const Json& rect = *Component(*label, "RectTransform");
    ASSERT_EQ(rect["anchorMin"], Json::array({0, 0})) << (*track)["name"];
    ASSERT_EQ(rect["anchorMax"], Json::array({1, 1})) << (*track)["name"];
    float x = rect["position"][0], w = rect["size"][0];
    EXPECT_GE(-w / 2 - std::abs(x), kRoom) << (*track)["name"];
  }
}

}  // namespace
