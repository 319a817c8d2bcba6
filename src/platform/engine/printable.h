// Text from outside (a scenario's words, a scene's strings) as a one-line message may show it:
// control bytes escaped so they cannot move a terminal's cursor, and a long text cut short.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Control bytes (below 0x20, and 0x7f) become \xNN. A text longer than max bytes keeps its
// first and last max/2 bytes around "...", so both a line's place and its reason survive.
std::string Printable(std::string_view text, size_t max = 400);

}  // namespace engine
