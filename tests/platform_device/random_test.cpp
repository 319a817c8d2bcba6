// The seeded generator: a seed replays the same choices, and ranges hold their bounds.
#include "platform/device/random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace device {
namespace {

TEST(RandomTest, SameSeedSameSequenceAndRangesHoldTheirBounds) {
  Random a(Random::kHeadlessSeed);
  Random b(Random::kHeadlessSeed);
  Random other(Random::kHeadlessSeed + 1);
  std::vector<int> fromA, fromB, fromOther;
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int value = a.NextInt(-3, 4);
    fromA.push_back(value);
    fromB.push_back(b.NextInt(-3, 4));
    fromOther.push_back(other.NextInt(-3, 4));
    EXPECT_GE(value, -3);
    EXPECT_LT(value, 4);
    seen.insert(value);
    float unit = a.NextUnit();
    EXPECT_GE(unit, 0.0f);
    EXPECT_LT(unit, 1.0f);
    float f = a.NextFloat(-1.5f, 2.5f);
    EXPECT_GE(f, -1.5f);
    EXPECT_LE(f, 2.5f);
    b.NextUnit();
    b.NextFloat(-1.5f, 2.5f);
  }
  EXPECT_EQ(fromA, fromB);
  EXPECT_NE(fromA, fromOther);
  EXPECT_EQ(seen.size(), 7u);  // every value of the range turns up
  EXPECT_EQ(a.NextInt(5, 5), 5);
  EXPECT_EQ(a.NextInt(-2147483647 - 1, 2147483647) < 2147483647, true);
}

}  // namespace
}  // namespace device
