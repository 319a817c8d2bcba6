// The hand-over from worker threads: posts bound to a target that may die first, posters that
// outlive the queue, drains asked for inside a drain, tickets dropped or never posted.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/world.h"

namespace engine {
namespace {

using Log = std::vector<std::string>;
using namespace std::chrono_literals;

struct Probe : Component {};

// A service that is not in the scene tree but marks itself dead when it goes.
struct Service : Living {};

TEST(MainThreadQueue, APostBoundToATargetRunsOnlyIfTheTargetLivesAtTheDrain) {
  // Each case makes a target, posts to it (from a worker when `fromWorker`), may end the
  // target before the frame, and says whether the post ran.
  struct Case {
    const char* name;
    bool endTarget;
  };
  for (bool fromWorker : {false, true}) {
    for (Case c : {Case{"alive", false}, Case{"ended", true}}) {
      SCOPED_TRACE(std::string(c.name) + (fromWorker ? ", from a worker" : ", from main"));
      World world;
      auto& object = world.CreateRoot("object");
      auto& component = object.AddComponent<Probe>();
      auto service = std::make_unique<Service>();
      auto owned = std::make_shared<int>(0);
      world.Frame();

      std::atomic<int> ran{0};
      auto post = [&](WeakTarget target) {
        auto poster = world.queue().poster();
        auto work = [&ran] { ++ran; };
        if (fromWorker) {
          std::thread([poster, target, work] { poster.Post(target, work); }).join();
        } else {
          poster.Post(target, work);
        }
      };
      post(component);
      post(object);
      post(*service);
      post(owned);
      post(std::weak_ptr<int>(owned));
      auto ticket = world.queue().Reserve(world.time().frameCount + 1);
      ticket.Post(*service, [&ran] { ran += 100; });

      if (c.endTarget) {
        object.Destroy();  // the component and the object read dead at once
        service.reset();
        owned.reset();
      }
      world.Frame();
      EXPECT_EQ(ran, c.endTarget ? 0 : 105);
    }
  }
}

TEST(MainThreadQueue, APosterThatOutlivesTheQueuePostsNothingAndDoesNotCrash) {
  MainThreadQueue::Poster poster;
  std::atomic<int> ran{0};
  {
    World world;
    poster = world.queue().poster();
    EXPECT_TRUE(poster);
    poster.Post([&] { ++ran; });  // still queued when the world goes
  }
  EXPECT_FALSE(poster);
  std::thread([&] {
    poster.Post([&] { ++ran; });
    Service target;
    poster.Post(target, [&] { ++ran; });
  }).join();
  EXPECT_EQ(ran, 0);
}

TEST(MainThreadQueue, WhatAClosurePostsRunsRightAfterItAndANestedDrainDoesNothing) {
  World world;
  Log log;
  auto& queue = world.queue();
  std::optional<std::thread> worker;
  queue.Post([&] {
    log.push_back("a");
    queue.Post([&] { log.push_back("a's post"); });
    // As a stand-in settling its SDK thread: the worker's post lands while `a` waits for it.
    worker.emplace([&] { queue.Post([&] { log.push_back("a's worker"); }); });
    worker->join();
    queue.Drain(world.time().frameCount, true);
    log.push_back("a after its drain");
  });
  queue.Post([&] {
    log.push_back("b");
    queue.Post([&] {
      log.push_back("b's post");
      queue.Post([&] { log.push_back("b's post's post"); });
    });
  });
  world.Frame();
  EXPECT_EQ(log, (Log{"a", "a after its drain", "a's post", "a's worker", "b", "b's post",
                      "b's post's post"}));
}

TEST(MainThreadQueue, AClosureThatPostsItselfAgainIsCutOffAndGoesOnNextFrame) {
  World world;
  int runs = 0;
  std::function<void()> again = [&] {
    ++runs;
    world.queue().Post(again);
  };
  world.queue().Post(again);
  world.Frame();
  EXPECT_EQ(runs, 1 + MainThreadQueue::kMaxFollowUps);
  world.Frame();
  EXPECT_EQ(runs, 2 + 2 * MainThreadQueue::kMaxFollowUps);
  world.queue().Post([] {});  // the queue is drained normally afterwards
}

TEST(MainThreadQueue, ATicketDroppedWithoutAPostCountsAsAnEmptyPost) {
  // On either clock, and whether the last copy goes on a worker or on the main thread; a copy
  // kept elsewhere keeps the ticket open until it posts.
  for (bool deterministic : {true, false}) {
    for (bool onWorker : {false, true}) {
      SCOPED_TRACE(std::string(deterministic ? "deterministic" : "wall clock") +
                   (onWorker ? ", dropped on a worker" : ", dropped on main"));
      MainThreadQueue queue;
      queue.SetTicketDeadline(5s);  // a drain that waits for this would fail the test's time
      auto dropped = queue.Reserve(1, "dropped");
      auto kept = queue.Reserve(1, "kept");
      auto keptCopy = kept;
      int ran = 0;
      if (onWorker) {
        std::thread([t = std::move(dropped), c = std::move(kept)]() mutable {
          t = {};
          c = {};
        }).join();
      } else {
        dropped = {};
        kept = {};
      }
      EXPECT_TRUE(queue.HasPending());
      auto started = std::chrono::steady_clock::now();
      std::thread late([&keptCopy, &ran] {
        std::this_thread::sleep_for(20ms);
        keptCopy.Post([&ran] { ++ran; });
      });
      if (!deterministic) late.join();
      queue.Drain(1, deterministic);
      if (deterministic) late.join();
      EXPECT_LT(std::chrono::steady_clock::now() - started, 2s) << "nothing waited for a drop";
      EXPECT_EQ(ran, 1);
      EXPECT_FALSE(queue.HasPending());
    }
  }
}

TEST(MainThreadQueue, ATicketThatMissesItsDeadlineIsReportedByNameAndCountsAsEmpty) {
  World world;
  world.queue().SetTicketDeadline(50ms);
  auto hung = world.queue().Reserve(1, "gallery save");
  auto unnamed = world.queue().Reserve(1);
  int ran = 0;
  world.queue().Post([&] { ++ran; });
  world.Frame();
  ASSERT_TRUE(world.failure());
  EXPECT_EQ(*world.failure(),
            "main-thread queue: ticket \"gallery save\" due at frame 1 was not posted within "
            "50 ms; it counts as empty");
  EXPECT_EQ(ran, 1) << "the frame went on past the missed ticket";
  EXPECT_FALSE(world.queue().HasPending());
  hung.Post([&] { ran += 10; });  // too late: dropped
  unnamed.Post([&] { ran += 10; });
  world.Frame();
  EXPECT_EQ(ran, 1);
}

TEST(MainThreadQueue, AnUnnamedTicketIsNamedByItsNumber) {
  MainThreadQueue queue;
  std::vector<std::string> reports;
  queue.SetReporter([&](std::string line) { reports.push_back(std::move(line)); });
  queue.SetTicketDeadline(10ms);
  auto first = queue.Reserve(5, "first");
  auto second = queue.Reserve(5);
  queue.Drain(5, true);
  EXPECT_EQ(reports, (std::vector<std::string>{
                         "main-thread queue: ticket \"first\" due at frame 5 was not posted "
                         "within 10 ms; it counts as empty",
                         "main-thread queue: ticket #2 due at frame 5 was not posted within 10 "
                         "ms; it counts as empty"}));
}

}  // namespace
}  // namespace engine
