// Runs alone in its process: the first unique value of a process has serial number 1, and the
// first table made takes the next one for its deleted-slot marker.
#include <gtest/gtest.h>

#include "framework/object/String.h"
#include "framework/object/Table.h"

TEST(FirstUnique, PrintsWithSerialNumberOne) {
  Value first = makeUnique();
  EXPECT_EQ(stringView(valueToText(first, false)), "#<unique 1>");
  Value table = makeTable();
  EXPECT_EQ(makeUnique().asInt(), 3);
}
