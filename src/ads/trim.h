// Scene ids (ad units, placements, game ids) lose surrounding white space before use.
#pragma once

#include <string>
#include <string_view>

namespace AdNetwork::Core {

std::string Trim(std::string_view text);

}  // namespace AdNetwork::Core
