// The stored video quality as PlayVideo hands it to the player, in a small hand-built phone:
// every stored value (or none) against the quality the player is asked for; the backend is
// readied as the chooser opens; the screen's mask and the player's video follow the screen in
// and out.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/device/memory_preferences.h"
#include "platform/engine/world.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/mask.h"
#include "platform/video/simulated_video_backend.h"
#include "platform/video/streaming_video_player.h"
#include "shell/main_menu_controller.h"
#include "video/video_screen.h"

namespace {

std::string LastQualityLine(engine::World& world) {
  std::string found;
  for (auto& line : world.trace().Lines()) {
    if (line.kind == "video" && line.detail.starts_with("quality ")) found = line.detail;
  }
  return found;
}

TEST(VideoScreen, StoredQualityMapsToThePlayersAndTheMaskFollowsTheScreen) {
  struct Case {
    std::optional<int> stored;
    int quality;
  };
  const Case cases[] = {{std::nullopt, 2}, {0, 0}, {1, 1}, {2, 2}, {3, 2}, {-1, 2}};
  for (const Case& c : cases) {
    device::MemoryPreferences prefs;
    video::SimulatedVideoBackend backend;
    engine::World world;
    world.trace().KeepLines(true);
    world.services().Provide<device::Preferences>(&prefs);
    world.services().Provide<video::VideoBackend>(&backend);
    MainMenuController* controller = nullptr;
    video::StreamingVideoPlayer* player = nullptr;
    world.Build([&] {
      auto& phone = world.CreateRoot("Phone");
      controller = &phone.AddComponent<MainMenuController>();
      controller->leftButton = &phone.AddChild("leftButton").AddComponent<ui::Button>();
      controller->rightButton = &phone.AddChild("rightButton").AddComponent<ui::Button>();
      controller->Video().panelVideoScreen = &phone.AddChild("panelVideoScreen", false);
      player = &controller->Video()
                    .panelVideoScreen->AddChild("youtubePlayer", false)
                    .AddComponent<video::StreamingVideoPlayer>();
      controller->Video().youtubePlayer = player;
      controller->Video().scrennmask = &phone.AddComponent<ui::Mask>();
    });
    world.Frame();  // start-up seeds the stored quality when there is none
    controller->ChooseVideo(true);
    EXPECT_EQ(backend.prepares(), 1) << "the player is readied when the chooser opens";
    if (c.stored)
      prefs.SetInt("VideoQuality", *c.stored);
    else
      prefs.DeleteKey("VideoQuality");

    controller->PlayVideo("videos/a.webm");
    std::string label = c.stored ? std::to_string(*c.stored) : "absent";
    EXPECT_EQ(LastQualityLine(world), "quality " + std::to_string(c.quality)) << label;
    EXPECT_EQ(static_cast<int>(player->quality()), c.quality) << label;
    EXPECT_TRUE(player->isOpen()) << label;
    EXPECT_EQ(backend.OpenSessions(), 1u) << label;
    EXPECT_FALSE(controller->Video().scrennmask->showMaskGraphic)
        << "the screen's backing is hidden under the video";
    controller->BackVideoPlayer();
    EXPECT_TRUE(controller->Video().scrennmask->showMaskGraphic);
    EXPECT_EQ(backend.OpenSessions(), 0u) << "hiding the player closes its video";
  }
}

}  // namespace
