// The fixed-slot configuration lists of the warehouse generators.
#include <gtest/gtest.h>

#include "transfer/generators/warehouse_lists.h"

namespace {

using transfer::generators::beginsWith;
using transfer::generators::kindEntries;
using transfer::generators::sameCode;
using transfer::generators::warehouseEntries;
using Entries = std::vector<std::string>;

// A trailing comma adds no entry, a blank slot survives as "   " unless dropBlank is set,
// surrounding spaces are trimmed, and a short last slot such as "00" is kept as written.
TEST(WarehouseLists, WarehouseSlotsKeepOrDropBlankEntries) {
  struct Case {
    const char* list;
    bool dropBlank;
    Entries want;
  };
  const Case cases[] = {
      {"", false, {}},
      {"   ", true, {}},
      {"001", false, {"001"}},
      {"001,002,005", false, {"001", "002", "005"}},
      {"001,   ,003", false, {"001", "   ", "003"}},
      {"001,   ,003", true, {"001", "003"}},
      {"  001,003  ", true, {"001", "003"}},
      {"001,003,", false, {"001", "003"}},
      {"001,00", false, {"001", "00"}},  // a short last slot as it stands
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.list + "' drop " + (c.dropBlank ? "yes" : "no"));
    EXPECT_EQ(warehouseEntries(c.list, c.dropBlank), c.want);
  }
}

// Blank middle slots and duplicates are kept, trailing padding after the last slot is dropped, and
// a one-letter last slot such as "P" is taken whole.
TEST(WarehouseLists, KindSlotsTakeAShortLastSlotWhole) {
  struct Case {
    const char* list;
    Entries want;
  };
  const Case cases[] = {
      {"", {}},     {"MM", {"MM"}},        {"MM,PW", {"MM", "PW"}},          {"MM,MM", {"MM", "MM"}},
      {"P", {"P"}}, {"MM,P", {"MM", "P"}}, {"MM,  ,PW", {"MM", "  ", "PW"}}, {"RW                            ", {"RW"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.list + "'");
    EXPECT_EQ(kindEntries(c.list), c.want);
  }
}

// An empty prefix matches, and a longer or blank prefix does not. sameCode ignores trailing spaces
// but rejects "00" against "002".
TEST(WarehouseLists, NonExactAndExactComparisons) {
  EXPECT_TRUE(beginsWith("PZ", "P"));
  EXPECT_TRUE(beginsWith("PZ", "PZ"));
  EXPECT_TRUE(beginsWith("PZ", ""));
  EXPECT_FALSE(beginsWith("PZ", "PW"));
  EXPECT_FALSE(beginsWith("P", "PZ"));
  EXPECT_FALSE(beginsWith("PZ", "  "));
  EXPECT_TRUE(sameCode("002", "002"));
  EXPECT_TRUE(sameCode("OP", "OP "));
  EXPECT_FALSE(sameCode("00", "002"));
}

}  // namespace
