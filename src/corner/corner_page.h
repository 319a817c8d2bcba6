// What the corner's pages share: their colours, and a page root over the whole window (kept
// across a change of scene) on the corner's sky with its title.
#pragma once

#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/ui/built_widgets.h"
#include "platform/ui/image.h"
#include "platform/ui/screen_cover.h"

namespace corner {

inline const ui::Color kSky{0.89f, 0.95f, 0.99f, 1};
inline const ui::Color kHeading{0.08f, 0.4f, 0.75f, 1};
inline const ui::Color kInk{0.15f, 0.2f, 0.22f, 1};

// `titleAt`: where the title lies on the page.
inline engine::GameObject& MakePage(engine::World& world, const std::string& rootName,
                                    const std::string& title, const ui::Placement& titleAt) {
  engine::GameObject& root = world.CreateRoot(rootName);
  root.SurviveSceneChange();
  ui::Stretch(root);
  root.AddComponent<ui::Image>().color = kSky;
  // A grown-up's page: no banner or screen that shows up meanwhile is drawn over it or takes
  // its taps.
  root.AddComponent<ui::ScreenCover>();
  auto& heading = root.AddChild("Title");
  ui::Place(heading, titleAt);
  ui::AddLabel(heading, title, {84, kHeading});
  return root;
}

}  // namespace corner
