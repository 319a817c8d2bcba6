// Latest intent wins: a delayed step's ticket holds only until anything claims the same thing.
#include "platform/engine/claim.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/engine/world.h"

namespace engine {
namespace {

// Checks when a ticket taken from a claim still holds. It stops holding once the same claim is
// taken again, the object's active state is set, or its owner is destroyed. The first test runs a
// table of cases, each on a fresh world; the second applies the rule in a routine that waits while
// frames run.
struct Listening : Component {
  Claim listening{*this};
};

// The world comes first because the other members are made from it. The component sits on the
// second object, so a case can change that object's active state and show that the component's own
// claim is untouched.
struct Fixture {
  World world;
  GameObject& panel = world.CreateRoot("panel");
  GameObject& other = world.CreateRoot("other");
  Listening& repeater = other.AddComponent<Listening>();
};

struct Case {
  const char* name;
  std::function<ClaimTicket(Fixture&)> take;
  std::function<void(Fixture&)> then;
  bool holds;
};

TEST(Claims, ATicketHoldsUntilTheSameThingIsClaimedOrItsOwnerDies) {
  const Case cases[] = {
      {"untouched", [](Fixture& f) { return f.panel.ClaimActive(); }, [](Fixture&) {}, true},
      {"another component sets the same object", [](Fixture& f) { return f.panel.ClaimActive(); },
       [](Fixture& f) { f.panel.SetActive(false); }, false},
      {"a set to the value it already has is an intent too",
       [](Fixture& f) { return f.panel.ClaimActive(); },
       [](Fixture& f) { f.panel.SetActive(true); }, false},
      {"a later delayed step", [](Fixture& f) { return f.panel.ClaimActive(); },
       [](Fixture& f) { f.panel.ClaimActive(); }, false},
      {"another object", [](Fixture& f) { return f.panel.ClaimActive(); },
       [](Fixture& f) { f.other.SetActive(false); }, true},
      {"the object is destroyed", [](Fixture& f) { return f.panel.ClaimActive(); },
       [](Fixture& f) { f.panel.Destroy(); }, false},
      {"a component's own state", [](Fixture& f) { return f.repeater.listening.Take(); },
       [](Fixture& f) { f.repeater.listening.Take(); }, false},
      {"a component's state and its object's",
       [](Fixture& f) { return f.repeater.listening.Take(); },
       [](Fixture& f) { f.other.SetActive(false); }, true},
      {"the component is destroyed", [](Fixture& f) { return f.repeater.listening.Take(); },
       [](Fixture& f) {
         f.other.Destroy();
         // The case that destroys the panel asks its ticket straight after Destroy, without a
         // frame.
         f.world.Frame();
       },
       false},
      {"a default ticket", [](Fixture&) { return ClaimTicket(); }, [](Fixture&) {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    ClaimTicket ticket = c.take(f);
    c.then(f);
    EXPECT_EQ(ticket.Holds(), c.holds);
  }
}

// The usual shape: a hide delayed by a second loses to a show made in between by anyone.
TEST(Claims, ADelayedStepAppliesOnlyIfStillClaimed) {
  struct Screen : Component {
    Routine HideLater(GameObject* target, double delay) {
      // Taken before the wait. A ticket taken afterwards would know nothing of a change made in
      // between and would always allow the hide.
      ClaimTicket ticket = target->ClaimActive();
      co_await Seconds(delay);
      if (ticket.Holds()) target->SetActive(false);
    }
  };
  World world;
  auto& screen = world.CreateRoot("screen").AddComponent<Screen>();
  auto& panel = world.CreateRoot("panel");
  screen.StartRoutine(screen.HideLater(&panel, 0.05));
  world.Frame();
  panel.SetActive(true);  // someone shows it again before the hide is due
  for (int i = 0; i < 10; ++i) world.Frame();
  EXPECT_TRUE(panel.activeSelf());
  // The same routine with nobody interfering. The panel is hidden within ten frames, which proves
  // that the ten frames above were also enough for the delay to run out.
  screen.StartRoutine(screen.HideLater(&panel, 0.05));
  for (int i = 0; i < 10; ++i) world.Frame();
  EXPECT_FALSE(panel.activeSelf());
}

}  // namespace
}  // namespace engine
