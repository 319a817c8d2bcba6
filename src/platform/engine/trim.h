// Names a scene or a scenario gives (ad unit ids, placements, permission names) lose surrounding
// white space before use, so a stray space in a data file does not make another name.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// Without the ASCII white space (space, tab, line breaks, form feed, vertical tab) at either end.
std::string Trim(std::string_view text);

}  // namespace engine
