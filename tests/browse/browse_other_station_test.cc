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
  bool wholeTable;   // the other station locks the table, else ABC's record
  const char* keys;  // what our operator does
  bool appendable;
  bool deletable;
  std::size_t rowsAfter;
};

class BrowseKeysOfOtherStation : public BrowseTest {};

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

// The other station appends, changes and deletes while the window is open
// (at the operator's "x"): the next refresh shows the table as it is now.
TEST_F(BrowseKeysOfOtherStation, ChangesShowAtTheNextRefresh) {
  storage::Runtime other{storage::DriveMap{}};
  browse::BrowseOptions o = editable();
  o.keyHook = [&](int k) -> std::optional<int> {
    if (k != 'x') return std::nullopt;
    other.workspace.select(0);
    other.workspace.use(dir() + "KLIENCI", storage::OpenOptions{false, false});
    other.workspace.openIndex(dir() + "KL_NAZ");
    storage::WorkArea& a = *other.workspace.current();
    a.setOrder(0);
    a.goTo(2);  // BETA
    EXPECT_TRUE(a.lockRecord());
    a.put("KWOTA", storage::Value::number(99, 10, 2));
    a.goTo(3);  // GAMMA
    EXPECT_TRUE(a.lockRecord());
    a.deleteRecord();
    EXPECT_TRUE(a.append());
    a.put("NAZWA", storage::Value::character("AAA"));
    a.put("KWOTA", storage::Value::number(5, 10, 2));
    a.flush();
    a.unlock();
    other.workspace.closeAll();
    return 0;
  };
  const Run r = browse("{Down}x{Down}{Up}{CtrlPgUp}{Esc}", o);
  ASSERT_GE(r.frames.size(), 6u);
  const std::string& refreshed = r.frames[3];
  EXPECT_EQ(row(refreshed, 8), "►BETA                │     99,00 ◄") << refreshed;
  EXPECT_EQ(row(refreshed, 9), "║JAN KOWALSKI        │      7,00 ║") << refreshed;
  const std::string& top = r.frames[5];
  EXPECT_EQ(row(top, 6), "►AAA                 │      5,00 ◄") << top;
  EXPECT_EQ(top.find("GAMMA"), std::string::npos) << top;
}

}  // namespace
