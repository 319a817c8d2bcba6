// Outside text in messages: control bytes escaped, long texts cut around the middle without
// splitting a character.
#include "platform/engine/printable.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Printable, EscapesControlBytesAndCutsLongTexts) {
  struct Case {
    std::string text;
    size_t max;
    std::string shown;
  };
  const Case cases[] = {
      {"plain 'words' \"kept\" \xc3\x9c", 400, "plain 'words' \"kept\" \xc3\x9c"},
      {"a\x1b[2Jb", 400, "a\\x1b[2Jb"},
      {std::string("nul\0end", 7), 400, "nul\\x00end"},
      {"tab\tdel\x7f", 400, "tab\\x09del\\x7f"},
      {"abcdefghij", 4, "ab...ij"},
      // A two-byte character on either cut is left out whole rather than split.
      {"a\xc3\x9c"
       "bcd\xc3\x9c"
       "e",
       4, "a...e"},
  };
  for (const auto& c : cases) EXPECT_EQ(Printable(c.text, c.max), c.shown) << c.text;
}

}  // namespace
}  // namespace engine
