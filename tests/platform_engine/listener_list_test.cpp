// Listener lists: a callback is kept, not copied per raise, and the set a raise calls is the one
// the list held when it began, whatever its listeners add, remove or raise meanwhile, less the
// listeners whose receiver has died since.
#include "platform/engine/listener_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

using Log = std::vector<std::string>;

TEST(ListenerList, AListenerWithStateKeepsItBetweenRaisesAndACopyKeepsItsOwn) {
  Event<int> list;
  std::vector<int> seen;
  list.AddListener([&seen, count = 0](int step) mutable {
    count += step;
    seen.push_back(count);
  });
  list.Invoke(1);
  list.Invoke(2);
  Event<int> copy = list;
  copy.Invoke(10);
  list.Invoke(3);
  EXPECT_EQ(seen, (std::vector<int>{1, 3, 13, 6}));
}

TEST(ListenerList, ChangesDuringARaiseCountFromTheNextRaise) {
  // Each case is what the first listener does while the list is being raised.
  struct Case {
    const char* name;
    std::function<void(ListenerList&, Log&, int secondId)> during;
    Log firstRaise;
    Log secondRaise;
  };
  const std::vector<Case> cases = {
      {"removes the one after it",
       [](ListenerList& l, Log&, int second) { l.RemoveListener(second); },
       {"first", "second"},
       {"first"}},
      {"removes itself",
       [](ListenerList& l, Log&, int) { l.RemoveListener(1); },
       {"first", "second"},
       {"second"}},
      {"adds one",
       [](ListenerList& l, Log& log, int) {
         if (l.Count() == 2) l.AddListener([&log] { log.push_back("added"); });
       },
       {"first", "second"},
       {"first", "second", "added"}},
      {"raises the list again, once",
       [depth = 0](ListenerList& l, Log& log, int) mutable {
         if (depth++ == 0) {
           log.push_back("(nested)");
           l.Invoke();
           log.push_back("(back)");
         }
       },
       {"first", "(nested)", "first", "second", "(back)", "second"},
       {"first", "second"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ListenerList list;
    Log log;
    int second = 0;
    auto during = c.during;
    list.AddListener([&list, &log, &second, during]() mutable {
      log.push_back("first");
      during(list, log, second);
    });
    second = list.AddListener([&log] { log.push_back("second"); });
    list.Invoke();
    EXPECT_EQ(log, c.firstRaise);
    log.clear();
    list.Invoke();
    EXPECT_EQ(log, c.secondRaise);
  }
}

TEST(ListenerList, AListenerThatRemovesItselfOrDestroysTheListFinishesSafely) {
  // Its own state must outlive the removal: the address sanitizer watches this.
  auto list = std::make_unique<ListenerList>();
  Log log;
  auto state = std::make_shared<std::string>("kept");
  list->AddListener([&, state] {
    list->RemoveAllListeners();
    log.push_back(*state);
  });
  list->AddListener([&, state] {
    list.reset();
    log.push_back(*state + " after the list went");
  });
  list->AddListener([&log, state] { log.push_back("third"); });
  list->Invoke();
  EXPECT_EQ(log, (Log{"kept", "kept after the list went", "third"}));
  EXPECT_EQ(state.use_count(), 1) << "the removed callbacks are freed once the raise is over";
}

// A receiver that leaves its list when it goes, as a screen or a service does in its destructor.
struct Receiver : Living {
  ListenerList& list;
  Log& log;
  std::string tag;
  int id = 0;
  Receiver(ListenerList& l, Log& g, std::string t) : list(l), log(g), tag(std::move(t)) {
    id = list.AddListener(*this, [this] { log.push_back(tag); });
  }
  ~Receiver() override { list.RemoveListener(id); }
};

TEST(ListenerList, AListenerWhoseReceiverDiedSinceTheRaiseBeganIsSkipped) {
  // Each case is what the first listener does to the receiver of the second.
  struct Case {
    const char* name;
    bool destroy;
    Log firstRaise;
  };
  const std::vector<Case> cases = {
      {"leaves it alive", false, {"first", "receiver", "plain"}},
      {"destroys it", true, {"first", "plain"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ListenerList list;
    Log log;
    std::unique_ptr<Receiver> receiver;
    list.AddListener([&] {
      log.push_back("first");
      if (c.destroy) receiver.reset();
    });
    receiver = std::make_unique<Receiver>(list, log, "receiver");
    list.AddListener([&log] { log.push_back("plain"); });  // no receiver: always called
    list.Invoke();
    EXPECT_EQ(log, c.firstRaise);
  }
}

TEST(ListenerList, AReceiverIsPinnedWhileItsListenerRuns) {
  ListenerList list;
  Log log;
  Receiver receiver(list, log, "receiver");
  EXPECT_FALSE(receiver.IsPinned());
  list.AddListener(receiver, [&] { log.push_back(receiver.IsPinned() ? "pinned" : "loose"); });
  list.Invoke();
  EXPECT_EQ(log, (Log{"receiver", "pinned"}));
  EXPECT_FALSE(receiver.IsPinned()) << "the pin goes with the raise";
}

struct Screen : Living {
  Log log;
  void OnTalk(int n) { log.push_back("talk " + std::to_string(n)); }
  void OnQuiet(int n) { log.push_back("quiet " + std::to_string(n)); }
};

TEST(ListenerList, SubscriptionsLeaveByTargetAndHandlerNewestFirst) {
  Event<int> event;
  Screen a;
  auto b = std::make_unique<Screen>();
  event.Subscribe(a, &Screen::OnTalk);
  event.Subscribe(*b, &Screen::OnTalk);
  event.Subscribe(a, &Screen::OnQuiet);
  event.Subscribe(a, &Screen::OnTalk);  // twice: called twice
  event.Invoke(1);
  EXPECT_EQ(a.log, (Log{"talk 1", "quiet 1", "talk 1"}));
  event.Unsubscribe(a, &Screen::OnTalk);
  event.Unsubscribe(*b, &Screen::OnQuiet);  // never subscribed: nothing
  b.reset();                                // a dead target is skipped, not called
  a.log.clear();
  event.Invoke(2);
  EXPECT_EQ(a.log, (Log{"talk 2", "quiet 2"}));
  EXPECT_EQ(event.Count(), 3u);
}

}  // namespace
}  // namespace engine
