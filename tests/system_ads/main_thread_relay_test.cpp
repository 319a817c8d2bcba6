// The relay from an SDK's thread to the main thread: a report runs there while a copy of the
// relay is bound, is dropped once they have all gone, and a sender that outlives the world
// posts nothing.
#include "ads/main_thread_relay.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "platform/engine/world.h"

namespace AdNetwork::Core {
namespace {

TEST(MainThreadRelay, AReportRunsOnTheMainThreadOnlyWhileARelayIsBound) {
  engine::World world;
  const auto main = std::this_thread::get_id();
  std::atomic<int> ran{0};
  bool onMain = true;
  auto count = [&] {
    onMain = onMain && std::this_thread::get_id() == main;
    ++ran;
  };

  MainThreadRelay unbound;
  unbound.Sender()(count);
  unbound.Guard(count)();

  auto relay = std::make_optional<MainThreadRelay>();
  relay->Bind(world);
  auto copy = *relay;
  auto send = relay->Sender();
  auto guarded = relay->Guard(count);
  std::thread([&] { send(count); }).join();
  world.Frame();
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(onMain);

  relay.reset();
  std::thread([&] { send(count); }).join();
  world.Frame();
  guarded();
  EXPECT_EQ(ran, 3) << "a copy keeps the binding";

  std::thread([&] { send(count); }).join();  // waits in the queue while the last copy goes
  copy = MainThreadRelay();
  world.Frame();
  guarded();
  EXPECT_EQ(ran, 3);
}

TEST(MainThreadRelay, ASenderThatOutlivesTheWorldPostsNothing) {
  std::function<void(std::function<void()>)> send;
  std::atomic<int> ran{0};
  {
    engine::World world;
    MainThreadRelay relay;
    relay.Bind(world);
    send = relay.Sender();
  }
  std::thread([&] { send([&] { ++ran; }); }).join();
  EXPECT_EQ(ran, 0);
}

}  // namespace
}  // namespace AdNetwork::Core
