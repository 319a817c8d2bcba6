// The boot screen's bar and percentage against a scene load whose progress the test sets, and
// the phases' order when the connection is there from the start, and the logo that moves while
// the phone prepares.
#include "shell/loading.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "net/net_check.h"
#include "platform/device/culture.h"
#include "platform/engine/world.h"
#include "platform/net/simulated_connectivity_checker.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace {

// Fixed steps, but loads are followed by their worker's progress as on the desktop.
class SteppedClock final : public engine::FrameClock {
 public:
  double NextDelta() override { return 1.0 / 60; }
  bool Deterministic() const override { return false; }
};

class EmptyScene final : public engine::PreparedScene {
 public:
  void Build(engine::World&, int) override {}
};

// Reports the progress the test asks for and finishes when told to.
class ScriptedSource final : public engine::SceneSource {
 public:
  std::unique_ptr<engine::PreparedScene> Prepare(
      int, const std::function<void(float)>& progress) override {
    std::unique_lock lock(mutex_);
    started_ = true;
    changed_.notify_all();
    while (!finish_) {
      changed_.wait(lock, [&] { return finish_ || wanted_ != reported_; });
      if (wanted_ != reported_) {
        progress(wanted_);
        reported_ = wanted_;
        changed_.notify_all();
      }
    }
    return std::make_unique<EmptyScene>();
  }
  bool Started() {
    std::lock_guard lock(mutex_);
    return started_;
  }
  void Report(float value) {
    std::unique_lock lock(mutex_);
    wanted_ = value;
    changed_.notify_all();
    changed_.wait(lock, [&] { return reported_ == wanted_; });
  }
  void Finish() {
    std::lock_guard lock(mutex_);
    finish_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool started_ = false;
  bool finish_ = false;
  float wanted_ = 0;
  float reported_ = 0;
};

struct BootScreen {
  ui::Image* loadBar = nullptr;
  ui::Text* loadTxt = nullptr;
  ui::Text* labelTxt = nullptr;
  ui::RectTransform* logo = nullptr;
};

class LoadingTest : public ::testing::Test {
 protected:
  LoadingTest() : world_(std::make_unique<SteppedClock>()), checker_(world_), culture_("en-US") {}

  void SetUp() override {
    world_.services().Provide<net::ConnectivityChecker>(&checker_);
    world_.services().Provide(&culture_);
    world_.SetSceneSource(&source_);
    world_.Build([&] {
      world_.CreateRoot("NetCheck").AddComponent<NetCheck>();
      auto& boot = world_.CreateRoot("Boot");
      auto& loading = boot.AddComponent<Loading>();
      screen_.loadBar = loading.loadBar = &boot.AddChild("loadBar").AddComponent<ui::Image>();
      screen_.loadTxt = loading.loadTxt = &boot.AddChild("loadTxt").AddComponent<ui::Text>();
      screen_.labelTxt = loading.labelTxt = &boot.AddChild("labelTxt").AddComponent<ui::Text>();
      screen_.logo = loading.logo = &boot.AddChild("logo").AddComponent<ui::RectTransform>();
    });
  }
  void TearDown() override {
    source_.Finish();
    for (int i = 0; i < 100 && world_.activeScene() != 1; ++i) world_.Frame();
  }

  engine::World world_;
  net::SimulatedConnectivityChecker checker_;
  device::Culture culture_;
  ScriptedSource source_;
  BootScreen screen_;
};

TEST_F(LoadingTest, BarAndPercentFollowProgressOverNinetyPercent) {
  // The phases' timing is the boot scenarios'; here only the load matters.
  for (int i = 0; i < 400 && !source_.Started(); ++i) {
    world_.Frame();
    if (screen_.labelTxt->text == "Loading")
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(source_.Started());

  struct Case {
    float workerProgress;  // the load's progress is 0.9 of it until the objects are built
    const char* text;
    float fill;
  };
  const Case cases[] = {{0.3f / 0.9f, "33%", 0.3333f},
                        {0.45f / 0.9f, "50%", 0.5f},
                        {0.5f / 0.9f, "56%", 0.5556f},
                        {1.0f, "100%", 1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    source_.Report(c.workerProgress);
    world_.Frame();  // the load takes the worker's progress at the end of a frame
    world_.Frame();  // the routine shows it on the next
    EXPECT_EQ(screen_.loadTxt->text, c.text);
    EXPECT_NEAR(screen_.loadBar->fillAmount, c.fill, 1e-4);
  }
}

TEST_F(LoadingTest, TheLogoMovesWhileThePhonePreparesAndRestsAfter) {
  float smallest = 1, largest = 1;
  int frames = 0;
  for (; frames < 600 && screen_.labelTxt->text != "Loading"; ++frames) {
    world_.Frame();
    if (screen_.labelTxt->text != "Prepare") continue;
    smallest = std::min(smallest, screen_.logo->scale.x);
    largest = std::max(largest, screen_.logo->scale.x);
  }
  ASSERT_EQ(screen_.labelTxt->text, "Loading") << "after " << frames << " frames";
  EXPECT_GT(largest - smallest, 0.05f) << "the logo stood still";
  EXPECT_FLOAT_EQ(screen_.logo->scale.x, 1);
  EXPECT_FLOAT_EQ(screen_.logo->scale.y, 1);
  // The load has to have begun for the fixture's worker to end with it.
  for (int i = 0; i < 400 && !source_.Started(); ++i) {
    world_.Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

TEST(LoadingBar, ProgressOfNinetyPercentOrMoreFillsTheBar) {
  const std::pair<float, float> cases[] = {{0, 0}, {0.45f, 0.5f}, {0.9f, 1}, {0.95f, 1}, {1, 1}};
  for (auto [progress, fill] : cases) EXPECT_NEAR(Loading::BarFill(progress), fill, 1e-6);
}

}  // namespace
