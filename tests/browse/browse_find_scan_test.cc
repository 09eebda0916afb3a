// F4 over a stored field reads the table in blocks first and then walks
// the order reading only the rows that can match: the rows it skips must
// be the same as a row-by-row walk would (deleted, filtered, other types),
// and a table with more matches than it keeps still finds the next one.
#include <gtest/gtest.h>

#include <cstdio>

#include "browse_fixture.h"

namespace {

using namespace browse_test;

struct ScanCase {
  const char* name;
  const char* keys;
  const char* deletedName;   // deleted before the browse ("" none)
  const char* filteredName;  // hidden by a filter ("" none)
  const char* topRow;        // the row on top once found
  bool notFound;
};

class BrowseFindScan : public BrowseTest, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(BrowseFindScan, SkipsWhatTheOrderHides) {
  const ScanCase& c = GetParam();
  const Run r = session(std::string(c.keys) + "{Esc}", [&](browse::BrowseContext& ctx) {
    storage::WorkArea& a = *ctx.runtime.workspace.current();
    for (a.goTop(); !a.eof(); a.skip(1)) {
      std::string n = a.get("NAZWA").text();
      n.erase(n.find_last_not_of(' ') + 1);
      if (n == c.deletedName) {
        EXPECT_TRUE(a.lockRecord());
        a.deleteRecord();
        a.flush();
        a.unlock();
      }
    }
    const std::string hidden = c.filteredName;
    if (!hidden.empty()) a.setFilter([&a, hidden] { return a.get("NAZWA").text().rfind(hidden, 0) != 0; });
    a.goTop();
    auto w = browse::CLASSEDIT(ctx, editable());
    return browse::DOEDIT(ctx, w);
  });
  ASSERT_FALSE(r.frames.empty());
  EXPECT_EQ(anyFrameShows(r, "NIE ZNALEZIONO WIERSZA !"), c.notFound);
  EXPECT_EQ(row(r.frames.back(), 6).substr(0, std::string(c.topRow).size()), c.topRow) << r.frames.back();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrowseFindScan,
    ::testing::Values(
        ScanCase{"DeletedMatchIsPassedOver", "{Down}{Down}{Down}{F4}AB{Enter}T", "XABC", "", "►ABC ", false},
        ScanCase{"FilteredMatchIsPassedOver", "{Down}{Down}{Down}{F4}AB{Enter}T", "", "XABC", "►ABC ", false},
        ScanCase{"WrapStopsAtTheStart", "{Down}{F4}ZZZ{Enter}T{Enter}", "", "", "║ABC ", true},
        ScanCase{"TheStartingRowItselfIsNotFoundAgain", "{Down}{F4}!ALFA{Enter}T{Enter}", "", "", "║ABC ", true},
        ScanCase{"AmountColumnIsComparedAsShown", "{Right}{F4}7{Enter}", "", "", "►JAN KOWALSKI", false}),
    [](const auto& info) { return std::string(info.param.name); });

// More matching rows than the block scan keeps (every name holds "K"), and
// a few (ten hold "K0000"): both find the next row.
TEST_F(BrowseFindScan, ManyMatchesStillFindTheNextRow) {
  std::vector<Person> rows;
  char name[16];
  for (int i = 0; i < 70000; ++i) {
    std::snprintf(name, sizeof name, "K%05d", (i * 3) % 70000);
    rows.push_back({name, static_cast<double>(i)});
  }
  const Run r = browse("{Down}{F4}K{Enter}{F4}K0000{Enter}{Esc}", editable(), rows);
  ASSERT_GE(r.frames.size(), 3u);
  const std::string afterMany = r.frames[r.frames.size() - 2], afterFew = r.frames.back();
  EXPECT_EQ(row(afterMany, 6).substr(0, std::string("►K00002").size()), "►K00002") << afterMany;
  EXPECT_EQ(row(afterFew, 6).substr(0, std::string("►K00003").size()), "►K00003") << afterFew;
}

}  // namespace
