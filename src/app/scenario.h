// A scenario file: the headless automation language, one command a line, read and checked
// whole before anything runs (unknown commands and bad arguments are reported with their line).
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace scenes {
class Registry;
}

namespace app {

struct Command {
  int line = 0;
  std::string name;               // "wait", "expect", ...
  std::vector<std::string> args;  // quotes removed
  // The numbers in the arguments, each read once, when the file is read, as the type it is
  // used as: `battery` and `expect fill` (floats), `timescale`, the four of `expect color`.
  std::vector<double> numbers;
  // `wait` and `frames`: the frames to run (a wait rounded up); `expect listeners` and
  // `expect page`: N.
  int64_t count = 0;
  // "expect active", "ad close", "net": the key that says who carries the command out.
  std::string Key() const;
};

struct Scenario {
  std::string file;
  std::vector<Command> commands;
};

// Splits a line into words; a word in double quotes may hold spaces (\" and \\ inside).
// `#` outside quotes starts a comment. Returns false with error set on an open quote.
bool SplitWords(const std::string& line, std::vector<std::string>& words, std::string& error);

// The longest simulated time a scenario may run; a longer one is refused when it is read.
inline constexpr double kMaxScenarioSeconds = 7 * 24 * 3600.0;

// Reads and checks the file. On failure returns nullopt with error "FILE:LINE: reason".
// available(key) says whether the running app can carry out a command (else "not available");
// step is the seconds per frame that turn a `wait` into frames.
std::optional<Scenario> ReadScenario(const std::string& file, const scenes::Registry& registry,
                                     const std::set<std::string>& available, double step,
                                     std::string& error);

}  // namespace app
