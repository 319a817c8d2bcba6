// A scenario file: the headless automation language, one command a line, read and checked
// whole before anything runs (unknown commands and bad arguments are reported with their line).
#pragma once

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

// Reads and checks the file. On failure returns nullopt with error "FILE:LINE: reason".
// available(key) says whether the running app can carry out a command (else "not available").
std::optional<Scenario> ReadScenario(const std::string& file, const scenes::Registry& registry,
                                     const std::set<std::string>& available, std::string& error);

}  // namespace app
