// `expect trace` and `expect no-trace` against the lines written since the last match, and what
// the runner keeps of the trace for them: only the lines a later check can still match.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "app/scenario_runner.h"
#include "platform/engine/world.h"
#include "scenes/registry.h"

namespace {

app::Command Frames(int64_t n) {
  return app::Command{1, "frames", {std::to_string(n)}, {}, n};
}
app::Command Expect(std::string what, std::string text, int line = 1) {
  return app::Command{line, "expect", {std::move(what), std::move(text)}, {}, 0};
}

// A bare world whose frames each write the next batch of log lines.
struct WalkRun {
  engine::World world;
  scenes::Registry registry;
  app::RunnerHost host;
  std::deque<std::vector<std::string>> batches;

  WalkRun() {
    host.world = &world;
    host.registry = &registry;
    host.frame = [this] {
      world.Frame();
      if (batches.empty()) return;
      for (const std::string& line : batches.front()) world.trace().Write("log", line);
      batches.pop_front();
    };
  }
};

TEST(TraceWindow, ExpectTraceMatchesFromTheLastMatchOn) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> frames;  // the log lines each frame writes
    std::vector<app::Command> checks;              // after all the frames
    int code;
  };
  const std::vector<Case> cases = {
      {"each match consumes its line",
       {{"door open", "door open"}},
       {Expect("trace", "door"), Expect("trace", "door")},
       0},
      {"a third needs a third line",
       {{"door open", "door open"}},
       {Expect("trace", "door"), Expect("trace", "door"), Expect("trace", "door")},
       1},
      {"the search goes on after the matched line",
       {{"door open"}},
       {Expect("trace", "door"), Expect("trace", "open")},
       1},
      {"order counts",
       {{"first", "second"}},
       {Expect("trace", "second"), Expect("trace", "first")},
       1},
      {"no-trace looks since the last match",
       {{"cat", "dog", "cat"}},
       {Expect("trace", "dog"), Expect("no-trace", "dog"), Expect("trace", "cat"),
        Expect("no-trace", "cat")},
       0},
      {"no-trace fails on a line since the last match",
       {{"cat", "dog", "cat"}},
       {Expect("trace", "dog"), Expect("no-trace", "cat")},
       1},
      {"no-trace moves nothing",
       {{"cat", "dog"}},
       {Expect("no-trace", "bird"), Expect("trace", "cat"), Expect("trace", "dog")},
       0},
      {"a text spans the kind and the detail", {{"boot done"}}, {Expect("trace", "log boot d")}, 0},
      {"a line kept for a later, shorter text",
       {{"abc", "x"}},
       {Expect("trace", "x"), Expect("no-trace", "b")},
       0},
      {"a line matched by two texts",
       {{"abc", "x"}},
       {Expect("trace", "abc"), Expect("trace", "b")},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WalkRun run;
    run.batches.assign(c.frames.begin(), c.frames.end());
    app::Scenario scenario{"t.scn", {Frames(static_cast<int64_t>(c.frames.size()) + 1)}};
    scenario.commands.insert(scenario.commands.end(), c.checks.begin(), c.checks.end());
    app::ScenarioRunner runner(run.host);
    EXPECT_EQ(runner.Run(scenario), c.code);
  }
}

TEST(TraceWindow, ExpectTraceChecksWrittenBetweenFramesSeeTheLinesOfEachStretch) {
  WalkRun run;
  run.batches = {{"photo saved a"}, {"tick"}, {"photo saved b"}, {"tick"}};
  app::Scenario scenario{
      "t.scn",
      {Frames(2), Expect("trace", "photo saved a"), Expect("no-trace", "photo saved b"), Frames(2),
       Expect("trace", "photo saved b"), Expect("no-trace", "photo")}};
  app::ScenarioRunner runner(run.host);
  EXPECT_EQ(runner.Run(scenario), 0);
}

TEST(TraceWindow, KeepsOnlyTheLinesALaterCheckCanStillMatch) {
  // A long walk: every frame writes a few lines; every hundred frames one of them is a photo
  // that the scenario then looks for.
  WalkRun run;
  constexpr int kStretches = 50, kFrames = 100;
  for (int s = 0; s < kStretches; ++s) {
    for (int f = 0; f < kFrames; ++f) {
      std::vector<std::string> lines = {"active apps true", "sound click restart"};
      if (f == kFrames / 2) lines.push_back("photo saved " + std::to_string(s));
      run.batches.push_back(lines);
    }
  }
  app::Scenario scenario{"walk.scn", {}};
  for (int s = 0; s < kStretches; ++s) {
    scenario.commands.push_back(Frames(kFrames));
    scenario.commands.push_back(Expect("trace", "photo saved"));
  }
  scenario.commands.push_back(Expect("no-trace", "failed"));
  app::ScenarioRunner runner(run.host);
  size_t most = 0;
  auto frame = run.host.frame;
  run.host.frame = [&] {
    frame();
    most = std::max(most, runner.RetainedTraceLines());
  };
  ASSERT_EQ(runner.Run(scenario), 0);
  // Only the photo lines (one a stretch) can ever be matched; the rest is never kept.
  EXPECT_LE(most, 1u);
  EXPECT_EQ(runner.RetainedTraceLines(), 0u);
}

}  // namespace
