// Another station holding a record or the table while the browser edits,
// appends or deletes: the browser waits with its notice and Esc gives up.
// The other station is a second runtime with its own open of the table,
// whose locks conflict with ours as another program's would.
#include <gtest/gtest.h>

#include "browse_fixture.h"

namespace {

using namespace browse_test;

struct HeldCase {
  const char* name;
  bool wholeTable;    // the other station locks the table, else ABC's record
  const char* keys;   // what our operator does
  bool appendable;
  bool deletable;
  std::size_t rowsAfter;
};

class BrowseOtherStation : public BrowseTest, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(BrowseOtherStation, WaitsWithTheNoticeAndEscGivesUp) {
  const HeldCase& c = GetParam();
  storage::Runtime other{storage::DriveMap{}};
  browse::BrowseOptions o = editable();
  if (c.appendable) o.appendAllowed = [] { return true; };
  if (c.deletable) o.deleteAllowed = [] { return true; };
  const Run r = browse(c.keys, o, defaultRows(), {}, [&](storage::Runtime&) {
    other.workspace.select(0);
    other.workspace.use(dir() + "KLIENCI", storage::OpenOptions{false, false});
    storage::WorkArea& a = *other.workspace.current();
    a.goTo(5);  // ABC
    ASSERT_TRUE(c.wholeTable ? a.lockFile() : a.lockRecord());
  });
  EXPECT_TRUE(anyFrameShows(r, "  Oczekiwanie na dostęp ... ")) << r.frames.back();
  EXPECT_FALSE(r.last.find("Oczekiwanie") != std::string::npos) << "the notice goes with Esc\n" << r.last;
  EXPECT_EQ(r.table.size(), c.rowsAfter);
  EXPECT_EQ(amountOf(r, "ABC"), "3.00");
  EXPECT_TRUE(r.deleted.empty());
  other.workspace.closeAll();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrowseOtherStation,
    ::testing::Values(HeldCase{"EditOfALockedRecord", false, "{Right}{Enter}{Esc}{Esc}", false, false, 6},
                      HeldCase{"EditUnderATableLock", true, "{Right}{Enter}{Esc}{Esc}", false, false, 6},
                      HeldCase{"DeleteOfALockedRecord", false, "{Del}T{Esc}{Esc}", false, true, 6},
                      HeldCase{"AppendToABusyTable", true, "{F7}T{Esc}{Esc}", true, false, 6}),
    [](const auto& info) { return std::string(info.param.name); });


}  // namespace
