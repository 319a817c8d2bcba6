// NetCheck over the simulated checker (each result's flag and overlay, the outro race, one
// instance only) and over the desktop checker against loopback servers this test runs itself.
#include "net/net_check.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "../support/loopback.h"
#include "platform/engine/world.h"
#include "platform/net/desktop_connectivity_checker.h"
#include "platform/net/probe_module/httplib_abi.h"
#include "platform/net/simulated_connectivity_checker.h"
#include "platform/ui/panel_animator.h"
#include "platform/ui/rect_transform.h"

namespace {

using Clock = std::chrono::steady_clock;

// The boot scene's shape: NetCheck on a root object with its warning panel inside.
struct Boot {
  NetCheck* netCheck = nullptr;
  ui::PanelAnimator* panel = nullptr;
  engine::GameObject* root = nullptr;

  // Tells whether the panel object is active, not whether it is fully visible, so it stays true
  // while an outro is still playing.
  bool Shown() const { return panel->gameObject().activeSelf(); }
};

// The panel starts inactive, so a test that sees it shown knows NetCheck did it. The pointers
// returned belong to the world and die with it or with their object.
Boot AddNetCheck(engine::World& world, float outroSeconds = 0.3f) {
  Boot boot;
  world.Build([&] {
    boot.root = &world.CreateRoot("NetCheck");
    boot.netCheck = &boot.root->AddComponent<NetCheck>();
    auto& panelObject = boot.root->AddChild("panelWarning", false);
    panelObject.AddComponent<ui::RectTransform>();
    boot.panel = &panelObject.AddComponent<ui::PanelAnimator>();
    boot.panel->intro = {{ui::TweenKind::Fade, {0, 0}, {1, 0}, 0.3f}};
    boot.panel->outro = {{ui::TweenKind::Fade, {1, 0}, {0, 0}, outroSeconds}};
    boot.netCheck->panelWarning = boot.panel;
  });
  return boot;
}

void Frames(engine::World& world, int count) {
  for (int i = 0; i < count; ++i) world.Frame();
}

TEST(NetCheck, EachResultSetsTheFlagAndTheOverlay) {
  struct Case {
    net::NetScript script;
    bool connected;
  };
  const Case cases[] = {{net::NetScript::Connected, true},
                        {net::NetScript::NoDns, false},
                        {net::NetScript::WalledGarden, false},
                        {net::NetScript::Pending, false},
                        {net::NetScript::Timeout, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(net::NetScriptName(c.script)));
    engine::World world;
    // At 60 frames a second an interval of 2 s is 120 frames, so the 40 frames run below see the
    // first check only.
    net::SimulatedConnectivityChecker checker(world, {.intervalSeconds = 2, .timeoutSeconds = 0.5});
    checker.SetScript(c.script);
    world.services().Provide<net::ConnectivityChecker>(&checker);
    Boot boot = AddNetCheck(world);
    EXPECT_TRUE(checker.Running()) << "checking starts at creation";
    EXPECT_TRUE(boot.root->survivesSceneChange());
    Frames(world, 40);  // past a result (frame 2) and a time-out (frame 30)
    EXPECT_EQ(boot.netCheck->isConnected, c.connected);
    EXPECT_EQ(boot.Shown(), !c.connected);
  }
}

// Interval 1 s and an outro of 2 s: a check lands while the outro plays.
TEST(NetCheck, ConnectionLostDuringTheOutroShowsAgainOnlyAtTheNextResult) {
  engine::World world;
  // Both intervals are 1 s because a connected result switches to the second one. That puts
  // results 62 frames apart, at frames 2, 64, 126 and 188: 60 frames of waiting and 2 until the
  // result.
  net::SimulatedConnectivityChecker checker(
      world, {.intervalSeconds = 1, .connectedIntervalSeconds = 1, .timeoutSeconds = 0.5});
  checker.SetScript(net::NetScript::NoDns);
  world.services().Provide<net::ConnectivityChecker>(&checker);
  Boot boot = AddNetCheck(world, 2.0f);
  // The calls to Frames() add up to stops at frames 3, 65, 127, 187 and 193. The outro starts at
  // 64 and lasts 120 frames, so 127 falls inside it, and 187 falls after its end at 184 but before
  // the fourth result at 188.
  Frames(world, 3);
  ASSERT_TRUE(boot.Shown());

  checker.SetScript(net::NetScript::Connected);
  Frames(world, 62);  // the second check's result, at frame 64
  EXPECT_TRUE(boot.netCheck->isConnected);
  EXPECT_TRUE(boot.Shown()) << "hiding: still active while the outro plays";
  EXPECT_TRUE(boot.panel->IsPlaying());

  checker.SetScript(net::NetScript::NoDns);
  Frames(world, 62);  // the third check's result, at frame 126, inside the outro
  // The flag follows the result at once, while the overlay does not restart: the panel is still
  // active only because its outro has not ended.
  EXPECT_FALSE(boot.netCheck->isConnected);
  EXPECT_TRUE(boot.Shown());

  Frames(world, 60);  // the outro ends at frame 184 and hides the panel
  EXPECT_FALSE(boot.Shown()) << "the outro's end hides it, whatever came in between";

  Frames(world, 6);  // the fourth check's result, at frame 188
  EXPECT_TRUE(boot.Shown()) << "the next result brings the warning back";
  EXPECT_TRUE(boot.panel->IsPlaying()) << "with its intro";
}

TEST(NetCheck, ASecondInstanceDestroysItsOwnObjectAndHearsNothing) {
  engine::World world;
  net::SimulatedConnectivityChecker checker(world);
  checker.SetScript(net::NetScript::NoDns);
  world.services().Provide<net::ConnectivityChecker>(&checker);
  Boot first = AddNetCheck(world);
  Boot second = AddNetCheck(world);
  // The handle turns false once the object is gone; second.root would be left dangling and could
  // not be asked.
  engine::Handle<engine::GameObject> secondRoot(second.root);
  EXPECT_EQ(NetCheck::Inc(), first.netCheck);
  EXPECT_TRUE(second.root->IsDestroying());
  // A count of one on each event means that the first instance listens and the second never
  // subscribed.
  EXPECT_EQ(checker.StatusChanged().Count(), 1u);
  EXPECT_EQ(checker.CheckFinished().Count(), 1u);
  EXPECT_EQ(checker.CheckTimeout().Count(), 1u);
  // Three frames cover both the removal of the second object and the first result at frame 2,
  // which must reach the first instance's panel.
  Frames(world, 3);
  EXPECT_TRUE(first.Shown());
  EXPECT_FALSE(secondRoot) << "removed at the end of the frame";
}

TEST(NetCheck, ANewWorldsControllerTakesOverFromADeadOne) {
  {
    engine::World world;
    AddNetCheck(world);
  }
  // The instance pointer is static and outlives a world. If it were not cleared with its owner,
  // the next world's NetCheck would take itself for a second instance and destroy its own object.
  EXPECT_EQ(NetCheck::Inc(), nullptr);
  engine::World world;
  Boot boot = AddNetCheck(world);
  EXPECT_EQ(NetCheck::Inc(), boot.netCheck);
}

// ---- the desktop checker against loopback servers ----

// `/hang` accepts the request and answers only once the server is torn down.
class LoopbackServer {
 public:
  // The routes are set before listening starts, and the port is known once bind returns. The
  // constructor then waits until the server runs, so Url() can be used straight away and a quick
  // destructor has a running server to stop.
  LoopbackServer() {
    server_.Get("/204", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
    server_.Get("/portal", [](const httplib::Request&, httplib::Response& res) {
      res.status = 200;
      res.set_content("<html>Sign in to the hotel Wi-Fi</html>", "text/html");
    });
    server_.Get("/hang", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      // The predicate covers a release that came before the wait began; the 30 s limit keeps a
      // handler from blocking for good.
      released_.wait_for(lock, std::chrono::seconds(30), [this] { return release_; });
      res.status = 204;
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LoopbackServer() {
    {
      // Release comes before stop and join: the listening thread ends only when its handlers have
      // returned, so a request still held by /hang would keep join() waiting for up to 30 s.
      // Setting the flag under the lock means that a handler about to wait cannot miss it.
      std::lock_guard lock(mutex_);
      release_ = true;
    }
    released_.notify_all();
    server_.stop();
    thread_.join();
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable released_;
  bool release_ = false;
};

TEST(NetCheckDesktop, LoopbackAnswersDecideTheFlagAndTheOverlay) {
  LoopbackServer server;
  struct Case {
    std::string url;
    bool connected;
  };
  // Only the 204 counts as a connection. The portal answers with a 200 and a page of its own, and
  // the last address has nothing listening.
  const Case cases[] = {
      {server.Url("/204"), true},
      {server.Url("/portal"), false},  // walled garden
      {"http://127.0.0.1:" + std::to_string(loopback::ClosedPort()) + "/204", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    engine::World world;
    net::DesktopConnectivityChecker checker(world, {.intervalSeconds = 60, .timeoutSeconds = 5});
    world.services().Provide<net::ConnectivityChecker>(&checker);
    Boot boot;
    // The outer Build lets probeUrl be set in the same build that creates the component. Checks
    // are 60 s apart, so the first one must already use this case's address.
    world.Build([&] {
      boot = AddNetCheck(world);
      boot.netCheck->probeUrl = c.url;
    });
    bool finished = false;
    checker.CheckFinished().AddListener([&] { finished = true; });
    loopback::RunFrames(world, 5, [&] { return finished; });
    ASSERT_TRUE(finished);
    EXPECT_EQ(boot.netCheck->isConnected, c.connected);
    EXPECT_EQ(boot.Shown(), !c.connected);
  }
}

TEST(NetCheckDesktop, AHangingEndpointTimesOutWithinTheLimitAndFramesGoOn) {
  // Declared first and so destroyed last: the request is still being held when the checker and the
  // world go.
  LoopbackServer server;
  engine::World world;
  constexpr double kLimit = 0.5;
  net::DesktopConnectivityChecker checker(world, {.intervalSeconds = 60, .timeoutSeconds = kLimit});
  world.services().Provide<net::ConnectivityChecker>(&checker);
  Boot boot;
  // Taken before the build, so the time measured includes set-up as well as the probe.
  auto started = Clock::now();
  world.Build([&] {
    boot = AddNetCheck(world);
    boot.netCheck->probeUrl = server.Url("/hang");
  });
  bool timedOut = false;
  checker.CheckTimeout().AddListener([&] { timedOut = true; });
  auto longest = loopback::RunFrames(world, 5, [&] { return timedOut; });
  double took = std::chrono::duration<double>(Clock::now() - started).count();
  ASSERT_TRUE(timedOut);
  // The bound is 0.5 + 0.25 = 0.75 s, far below the 30 s for which the server may hold the
  // request.
  EXPECT_LT(took, kLimit + 0.25) << "raised at the limit, not when the server gives up";
  EXPECT_FALSE(boot.netCheck->isConnected);
  EXPECT_TRUE(boot.Shown());
  EXPECT_LE(longest, std::chrono::milliseconds(20)) << "a hanging probe never holds up a frame";
}

}  // namespace
