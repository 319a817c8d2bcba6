// Permission checks and requests as a routine sees them, and the trace lines they leave.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/device/simulated_permission_service.h"
#include "platform/engine/world.h"

namespace device {
namespace {

// Needed only as something to start a routine on; it has no work of its own in a frame.
struct Host : engine::Component {
  bool WantsFrame() const override { return false; }
};

// Keeps the order of the trace but drops lines of other kinds, so that the test can compare the
// whole list.
std::vector<std::string> Details(const engine::Trace& trace) {
  std::vector<std::string> out;
  for (const auto& line : trace.Lines()) {
    if (line.kind == "permission") out.push_back(line.detail);
  }
  return out;
}

// The pointers are used again after each suspension, so what they point to must outlive the
// routine. The second request is made only once the first has been answered. Answers are logged
// with their frame, in the form "denied@4".
engine::Routine AskCamera(PermissionService* service, std::vector<std::string>* log,
                          engine::World* world) {
  PermissionAnswer before = service->Check("android.permission.CAMERA");
  log->push_back(std::string(ToString(before)));
  PermissionAnswer answer = co_await service->Request("android.permission.CAMERA");
  log->push_back(std::string(ToString(answer)) + "@" + std::to_string(world->time().frameCount));
  answer = co_await service->Request("android.permission.RECORD_AUDIO");
  log->push_back(std::string(ToString(answer)) + "@" + std::to_string(world->time().frameCount));
}

TEST(PermissionServiceTest, RoutineAwaitsScriptedAnswersAndEachIsTraced) {
  engine::World world;
  world.trace().KeepLines(true);
  SimulatedPermissionService service(&world.trace());
  world.AddTicker(&service);
  service.SetAnswer("android.permission.CAMERA", PermissionAnswer::ShouldAsk);
  service.SetAnswer("android.permission.RECORD_AUDIO", PermissionAnswer::Denied);

  std::vector<std::string> log;
  auto& host = world.CreateRoot("host").AddComponent<Host>();
  // The routine runs at once up to its first co_await, so the result of the check is already in
  // the log when this returns.
  host.StartRoutine(AskCamera(&service, &log, &world));
  // The request never answers inside the call: the routine is suspended now.
  EXPECT_EQ(log, (std::vector<std::string>{"should-ask"}));
  EXPECT_EQ(service.PendingCount(), 1u);
  // More frames than the two answers need; the exact number of frames is not part of what is
  // tested.
  for (int i = 0; i < 5; ++i) world.Frame();
  // Stops the test here if an answer is missing, since log[1] and log[2] are read next.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(service.PendingCount(), 0u);
  // Each answer arrives on a later frame than its request.
  int first = std::stoi(log[1].substr(log[1].find('@') + 1));
  int second = std::stoi(log[2].substr(log[2].find('@') + 1));
  EXPECT_EQ(log[1].substr(0, log[1].find('@')), "should-ask");
  EXPECT_EQ(log[2].substr(0, log[2].find('@')), "denied");
  EXPECT_GT(second, first);

  // No answer was set for this permission, so it shows the default, which is granted.
  EXPECT_EQ(service.Check("android.permission.ACCESS_NETWORK_STATE"), PermissionAnswer::Granted);
  // A request leaves a single line, carrying its answer. RECORD_AUDIO has no check line because
  // the routine requests it directly.
  EXPECT_EQ(Details(world.trace()),
            (std::vector<std::string>{"android.permission.CAMERA check should-ask",
                                      "android.permission.CAMERA request should-ask",
                                      "android.permission.RECORD_AUDIO request denied",
                                      "android.permission.ACCESS_NETWORK_STATE check granted"}));
  // The service is declared after the world and so destroyed first; it has to be taken out before
  // the world is left with a dead pointer.
  world.RemoveTicker(&service);
}

TEST(PermissionServiceTest, AnswerWordsParseBackAndOthersAreRejected) {
  for (auto answer :
       {PermissionAnswer::Granted, PermissionAnswer::ShouldAsk, PermissionAnswer::Denied}) {
    EXPECT_EQ(ParsePermissionAnswer(ToString(answer)), answer);
  }
  // Matching is exact: a capital letter or an underscore in place of the hyphen of "should-ask" is
  // enough to be rejected.
  for (const char* word : {"", "Granted", "yes", "should_ask"}) {
    EXPECT_EQ(ParsePermissionAnswer(word), std::nullopt) << word;
  }
}

}  // namespace
}  // namespace device
