/*
 * Keeps the span from the first to the last character that is not white space; inner spaces stay.
 */
#include "platform/engine/trim.h"

namespace engine {

std::string Trim(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n\f\v";
  size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return "";
  size_t last = text.find_last_not_of(kSpace);
  // For " a b ", first is 1 and last is 3, so three characters remain.
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace engine
