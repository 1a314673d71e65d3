// The terminal's progress line: what is done of what, the share, the rate and the time left, in
// amounts a reader takes in at a glance.
#include <gtest/gtest.h>

#include "tools/discbuild/Progress.h"

using Unit = Progress::Unit;

TEST(ProgressLine, ShowsCountShareRateAndTimeLeft) {
  struct Case {
    std::uint64_t done, total;
    double seconds;
    Unit unit;
    const char* expected;
  } cases[] = {
      // No rate before a second has passed or anything is done.
      {0, 5000000, 0.0, Unit::kItems, "writing 0 of 5.00M 0%"},
      {1200, 5000000, 0.5, Unit::kItems, "writing 1200 of 5.00M 0%"},
      {1200000, 5000000, 8.0, Unit::kItems, "writing 1.20M of 5.00M 24% 150k/s, 25 s left"},
      {250000, 1000000, 10.0, Unit::kItems, "writing 250k of 1.00M 25% 25.0k/s, 30 s left"},
      {100, 400000, 2.0, Unit::kItems, "writing 100 of 400k 0% 50/s, 2 h 13 min left"},
      {60000, 360000, 60.0, Unit::kItems, "writing 60.0k of 360k 16% 1000/s, 5 min 00 s left"},
      // Done: no time left to tell; more than the total (a last record counted twice) is the total.
      {5000000, 5000000, 40.0, Unit::kItems, "writing 5.00M of 5.00M 100% 125k/s"},
      {5000001, 5000000, 40.0, Unit::kItems, "writing 5.00M of 5.00M 100% 125k/s"},
      {512ull << 20, 2ull << 30, 4.0, Unit::kBytes, "writing 512 MB of 2.0 GB 25% 128 MB/s, 12 s left"},
      {3000, 8000, 1.0, Unit::kBytes, "writing 2.9 KB of 7.8 KB 37% 2.9 KB/s, 2 s left"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Progress::line("writing", c.done, c.total, c.seconds, c.unit), c.expected) << c.done << " of " << c.total;
  }
}

TEST(ProgressLine, DurationsAndAmounts) {
  EXPECT_EQ(Progress::duration(0.4), "0 s");
  EXPECT_EQ(Progress::duration(59.4), "59 s");
  EXPECT_EQ(Progress::duration(125), "2 min 05 s");
  EXPECT_EQ(Progress::duration(3 * 3600 + 7 * 60 + 40), "3 h 07 min");
  EXPECT_EQ(Progress::amount(9999, Unit::kItems), "9999");
  EXPECT_EQ(Progress::amount(10000, Unit::kItems), "10.0k");
  EXPECT_EQ(Progress::amount(2500000000ull, Unit::kItems), "2.50G");
  EXPECT_EQ(Progress::amount(1023, Unit::kBytes), "1023 B");
  EXPECT_EQ(Progress::amount(5ull << 40, Unit::kBytes), "5.0 TB");
}
