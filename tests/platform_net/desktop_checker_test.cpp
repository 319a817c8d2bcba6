// The desktop checker against loopback servers the test runs itself: how answers map to
// statuses, a hanging server times out without holding up frames, and stopping or shutting
// down while a probe hangs stays prompt.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../support/loopback.h"
#include "event_log.h"
#include "platform/engine/world.h"
#include "platform/net/desktop_connectivity_checker.h"
#include "platform/net/probe_module/httplib_abi.h"

namespace net {
namespace {

using Clock = std::chrono::steady_clock;
using Events = std::vector<std::string>;

// An HTTP server on 127.0.0.1 at a free port. `/hang` accepts the request and answers only
// once the test releases it (or after a minute), like an endpoint that went silent.
class LoopbackServer {
 public:
  LoopbackServer() {
    server_.Get("/204", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
    server_.Get("/portal", [](const httplib::Request&, httplib::Response& res) {
      res.status = 200;
      res.set_content("<html>Please log in</html>", "text/html");
    });
    server_.Get("/redirect", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("http://login.portal.test/");
    });
    // A portal page that never ends: the probe must decide on the status line alone.
    server_.Get("/endless", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/html", [](size_t, httplib::DataSink& sink) {
        static const std::string chunk(4096, 'x');
        return sink.write(chunk.data(), chunk.size());
      });
    });
    server_.Get("/hang", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      ++hanging_;
      changed_.notify_all();
      changed_.wait_for(lock, std::chrono::minutes(1), [this] { return released_; });
      res.status = 204;
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LoopbackServer() {
    {
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    changed_.notify_all();
    server_.stop();
    thread_.join();
  }

  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  // Waits until `count` requests to /hang have arrived.
  bool WaitForHanging(int count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(5), [&] { return hanging_ >= count; });
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int hanging_ = 0;
  bool released_ = false;
};

std::vector<std::string> WithoutFrames(const Events& events) {
  std::vector<std::string> out;
  for (const auto& e : events) out.push_back(e.substr(0, e.find(" @")));
  return out;
}

TEST(DesktopChecker, AnswersMapToStatuses) {
  LoopbackServer server;
  struct Case {
    std::string url;
    NetStatus status;
  };
  const Case cases[] = {
      {server.Url("/204"), NetStatus::Connected},
      {server.Url("/portal"), NetStatus::WalledGarden},
      {server.Url("/redirect"), NetStatus::WalledGarden},
      {server.Url("/missing"), NetStatus::WalledGarden},  // a 404 is an answer too
      {server.Url("/endless"), NetStatus::WalledGarden},
      {"http://127.0.0.1:" + std::to_string(loopback::ClosedPort()) + "/204",
       NetStatus::NoDnsConnection},
      {"http://probe.invalid/204", NetStatus::NoDnsConnection},  // never resolves
  };
  for (const auto& c : cases) {
    engine::World world;
    DesktopConnectivityChecker checker(world, {.intervalSeconds = 60, .timeoutSeconds = 5});
    EventLog log(world, checker);
    ASSERT_TRUE(checker.UseHttpProbe204(c.url));
    checker.StartContinuous();
    loopback::RunFrames(world, 6, [&] { return log.events.size() >= 3; });
    std::string name(NetStatusName(c.status));
    EXPECT_EQ(WithoutFrames(log.events),
              (std::vector<std::string>{"started", "changed " + name, "finished " + name}))
        << c.url;
  }
}

TEST(DesktopChecker, HangingServerTimesOutWithinTheLimitWithoutHoldingUpFrames) {
  LoopbackServer server;
  engine::World world;
  DesktopConnectivityChecker checker(world, {.intervalSeconds = 0.2, .timeoutSeconds = 0.5});
  EventLog log(world, checker);
  checker.UseHttpProbe204(server.Url("/hang"));
  auto start = Clock::now();
  checker.StartContinuous();
  auto longest = loopback::RunFrames(world, 5, [&] { return log.events.size() >= 3; });
  std::chrono::duration<double> took = Clock::now() - start;
  EXPECT_EQ(WithoutFrames(log.events),
            (std::vector<std::string>{"started", "changed no-dns", "timeout no-dns"}));
  EXPECT_GE(took.count(), 0.5);
  EXPECT_LT(took.count(), 1.5) << "the timeout comes at the limit, not at some later point";
  EXPECT_LT(longest, std::chrono::milliseconds(20)) << "a hanging probe held up a frame";
  // The timed-out probe is cut short, so the next check follows after the interval.
  longest = loopback::RunFrames(world, 3, [&] { return log.events.size() >= 4; });
  ASSERT_EQ(log.events.size(), 4u);
  EXPECT_TRUE(log.events.back().starts_with("started"));
  EXPECT_TRUE(server.WaitForHanging(2));
  EXPECT_LT(longest, std::chrono::milliseconds(20));
}

TEST(DesktopChecker, StopWhilePendingRaisesNothingAndCutsTheProbeShort) {
  LoopbackServer server;
  engine::World world;
  DesktopConnectivityChecker checker(world, {.intervalSeconds = 60, .timeoutSeconds = 2});
  EventLog log(world, checker);
  checker.UseHttpProbe204(server.Url("/hang"));
  checker.StartContinuous();
  ASSERT_TRUE(server.WaitForHanging(1));
  checker.Stop();
  loopback::RunFrames(world, 0.2, [] { return false; });
  EXPECT_EQ(WithoutFrames(log.events), (std::vector<std::string>{"started"}));
  EXPECT_EQ(checker.Status(), NetStatus::Pending);

  // The next check waits for the stopped probe's worker; it was cut short, so well before
  // that probe's own limit.
  checker.UseHttpProbe204(server.Url("/204"));
  checker.StartContinuous();
  loopback::RunFrames(world, 1, [&] { return log.events.size() >= 4; });
  const std::vector<std::string> expected{"started", "started", "changed connected",
                                          "finished connected"};
  EXPECT_EQ(WithoutFrames(log.events), expected);
  loopback::RunFrames(world, 1.5, [] { return false; });  // past the stopped check's limit
  EXPECT_EQ(WithoutFrames(log.events), expected) << "the stopped check raised something";
}

TEST(DesktopChecker, ShutdownWhileAProbeHangsIsPrompt) {
  LoopbackServer server;
  engine::World world;
  auto checker = std::make_unique<DesktopConnectivityChecker>(
      world, CheckerSettings{.intervalSeconds = 60, .timeoutSeconds = 30});
  checker->UseHttpProbe204(server.Url("/hang"));
  checker->StartContinuous();
  ASSERT_TRUE(server.WaitForHanging(1));
  auto start = Clock::now();
  checker.reset();
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
  // Whatever the worker still posts must not reach the destroyed checker.
  loopback::RunFrames(world, 0.3, [] { return false; });
}

TEST(DesktopChecker, AResultAlreadyPostedForADestroyedCheckerIsDropped) {
  // With a probe URL the worker posts; without one the checker posts itself. Either post is
  // waiting in the queue when the checker goes; the address sanitizer sees any call into it.
  LoopbackServer server;
  for (bool withProbe : {true, false}) {
    SCOPED_TRACE(withProbe ? "worker's post" : "checker's own post");
    engine::World world;
    auto checker = std::make_unique<DesktopConnectivityChecker>(
        world, CheckerSettings{.intervalSeconds = 60, .timeoutSeconds = 5});
    if (withProbe) checker->UseHttpProbe204(server.Url("/204"));
    checker->StartContinuous();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // a loopback answer is quick
    checker.reset();
    world.Frame();
    EXPECT_FALSE(world.failure());
  }
}

TEST(DesktopChecker, WithoutAProbeUrlEachCheckFindsNoConnection) {
  engine::World world;
  world.trace().KeepLines(true);
  DesktopConnectivityChecker checker(world, {.intervalSeconds = 60, .timeoutSeconds = 1});
  EventLog log(world, checker);
  checker.StartContinuous();
  loopback::RunFrames(world, 1, [&] { return log.events.size() >= 3; });
  EXPECT_EQ(WithoutFrames(log.events),
            (std::vector<std::string>{"started", "changed no-dns", "finished no-dns"}));
  EXPECT_EQ(world.trace().Lines().at(1).detail,
            "connectivity checker: no probe URL set, nothing to reach");
}

}  // namespace
}  // namespace net
