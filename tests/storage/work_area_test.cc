// Record pointer movement, eof/bof, locate and scans of a work area under the
// deleted-records rule and a filter.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "storage/runtime.h"
#include "support/temp_dir.h"
#include "table_helpers.h"

using namespace table_test;
using storage::OpenOptions;
using storage::OpenStatus;
using storage::WorkArea;
using testing_support::TempDir;

namespace {

// ID is numeric, three wide; NAZWA is text, ten wide. The navigation tests store each record's own
// number in ID so they can check position by reading ID.
const Structure kStructure = {{"ID", 'N', 3, 0}, {"NAZWA", 'C', 10, 0}};

// One navigation scenario: a table of `records` rows, which records are deleted, whether deleted
// ones are hidden, and an optional filter. `visible` lists, in ascending order, the record numbers
// a top-to-bottom walk must visit.
struct NavCase {
  const char* what;
  int records;
  std::set<std::uint32_t> deleted;
  bool deletedHidden;
  std::set<int> filteredOut;  // ids the filter rejects; empty = no filter
  std::vector<std::uint32_t> visible;
};

// Lets gtest print a failing parameter by its description.
void PrintTo(const NavCase& c, std::ostream* os) { *os << c.what; }

// For example, in "filter and deleted" records 1 and 5 are deleted and hidden, and the filter
// rejects ID 2, which leaves 3, 4 and 6.
const NavCase kNavCases[] = {
    {"all live", 5, {}, true, {}, {1, 2, 3, 4, 5}},
    {"deleted hidden", 6, {1, 3, 6}, true, {}, {2, 4, 5}},
    {"deleted shown", 6, {1, 3, 6}, false, {}, {1, 2, 3, 4, 5, 6}},
    {"filter", 6, {}, true, {2, 3, 6}, {1, 4, 5}},
    {"filter and deleted", 6, {1, 5}, true, {2}, {3, 4, 6}},
    {"filter with deleted shown", 6, {1, 5}, false, {2}, {1, 3, 4, 5, 6}},
    {"one visible", 4, {1, 2, 4}, true, {}, {3}},
    {"all deleted", 3, {1, 2, 3}, true, {}, {}},
    {"all filtered", 3, {}, true, {1, 2, 3}, {}},
    {"empty table", 0, {}, true, {}, {}},
};

class Navigation : public testing::TestWithParam<NavCase> {
 protected:
  void SetUp() override {
    const NavCase& c = GetParam();
    std::vector<std::vector<Value>> rows;
    for (int i = 1; i <= c.records; ++i) rows.push_back({num(i), text("rec" + std::to_string(i))});
    writeTable(dir.file("NAV.DBF"), kStructure, rows, c.deleted);
    // Set before the table is opened, so the first positioning already applies the rule.
    rt.settings.deletedHidden = c.deletedHidden;
    ASSERT_EQ(rt.workspace.use(dir.file("NAV.DBF"), OpenOptions{}), OpenStatus::Ok);
    area = rt.workspace.current();
    // The filter captures its own copy of the rejected ids and reads ID from whatever record the
    // area stands on.
    if (!c.filteredOut.empty())
      area->setFilter([this, out = c.filteredOut] { return !out.count(static_cast<int>(area->get("ID").num())); });
  }
  // At end of file the area stands on a blank record numbered one past the last record, for
  // example 1 in an empty table: ID 0, NAZWA ten spaces, not deleted.
  void expectEof() {
    EXPECT_TRUE(area->eof());
    EXPECT_EQ(area->recno(), static_cast<std::uint32_t>(GetParam().records + 1));
    EXPECT_DOUBLE_EQ(area->get("ID").num(), 0);
    EXPECT_EQ(area->get("NAZWA").text(), std::string(10, ' '));
    EXPECT_FALSE(area->deleted());
  }

  TempDir dir;
  storage::Runtime rt{storage::DriveMap{}};
  WorkArea* area = nullptr;
};

TEST_P(Navigation, ForwardAndBackwardVisitExactlyTheVisibleRecords) {
  const auto& visible = GetParam().visible;
  area->goTop();
  // With nothing visible, goTop, goBottom and skip(-1) all leave bof and eof set together.
  if (visible.empty()) {
    EXPECT_TRUE(area->bof());
    expectEof();
    area->goBottom();
    EXPECT_TRUE(area->bof());
    expectEof();
    area->skip(-1);
    EXPECT_TRUE(area->bof());
    expectEof();
    return;
  }
  EXPECT_FALSE(area->bof());
  std::vector<std::uint32_t> seen;
  for (; !area->eof(); area->skip(1)) {
    seen.push_back(area->recno());
    EXPECT_DOUBLE_EQ(area->get("ID").num(), area->recno());
    EXPECT_EQ(area->deleted(), GetParam().deleted.count(area->recno()) != 0);
  }
  EXPECT_EQ(seen, visible);
  expectEof();
  EXPECT_FALSE(area->bof());
  area->skip(1);  // stays at end of file
  expectEof();

  seen.clear();
  area->skip(-1);  // from end of file back onto the last visible record
  // Walking backwards inserts at the front, so seen ends up ascending, like visible.
  for (; !area->bof(); area->skip(-1)) seen.insert(seen.begin(), area->recno());
  EXPECT_EQ(seen, visible);
  // Ran off the beginning: bof, but positioned on the first visible record.
  EXPECT_EQ(area->recno(), visible.front());
  EXPECT_FALSE(area->eof());

  area->goBottom();
  EXPECT_EQ(area->recno(), visible.back());
  EXPECT_FALSE(area->eof());
  EXPECT_FALSE(area->bof());
}

TEST_P(Navigation, MultiStepSkipsAndGoTo) {
  const auto& visible = GetParam().visible;
  const std::uint32_t lastRec = static_cast<std::uint32_t>(GetParam().records);
  // Needs at least three visible records so that skip(2) from the top and skip(-2) from the bottom
  // stay inside the visible ones.
  if (visible.size() >= 3) {
    area->goTop();
    area->skip(2);
    EXPECT_EQ(area->recno(), visible[2]);
    area->goBottom();
    area->skip(-2);
    EXPECT_EQ(area->recno(), visible[visible.size() - 3]);
  }
  area->goTop();
  area->skip(100);
  expectEof();
  area->goBottom();
  area->skip(-100);
  EXPECT_TRUE(area->bof());
  if (!visible.empty()) {
    EXPECT_EQ(area->recno(), visible.front());
  }

  // goTo reaches any record, hidden ones included; outside the table it is eof.
  for (std::uint32_t r = 1; r <= lastRec; ++r) {
    area->goTo(r);
    EXPECT_EQ(area->recno(), r);
    EXPECT_FALSE(area->eof());
    EXPECT_DOUBLE_EQ(area->get("ID").num(), r);
  }
  // Record 0 and any number past the last record all land on the blank end-of-file record.
  for (std::uint32_t r : {0u, lastRec + 1, lastRec + 50}) {
    SCOPED_TRACE(testing::Message() << "goTo " << r);
    area->goTo(r);
    expectEof();
  }
}

TEST_P(Navigation, LocateAndContinueFindVisibleMatches) {
  // Even ids match.
  auto even = [this] { return static_cast<int>(area->get("ID").num()) % 2 == 0; };
  std::vector<std::uint32_t> expected;
  // ID equals the record number, so the expected matches are the visible records with even
  // numbers.
  for (auto r : GetParam().visible)
    if (r % 2 == 0) expected.push_back(r);
  std::vector<std::uint32_t> found;
  // locate searches from the top and continueLocate from the current record on; the loop stops at
  // the first failed search, which leaves found false and the area at eof.
  for (bool ok = area->locate(even); ok; ok = area->continueLocate()) {
    EXPECT_TRUE(area->found());
    found.push_back(area->recno());
  }
  EXPECT_EQ(found, expected);
  EXPECT_FALSE(area->found());
  expectEof();

  std::vector<std::uint32_t> evaluated;
  area->evalRecords(even, [&] { evaluated.push_back(area->recno()); });
  EXPECT_EQ(evaluated, expected);
  evaluated.clear();
  // With an empty condition, every visible record is evaluated.
  area->evalRecords({}, [&] { evaluated.push_back(area->recno()); });
  EXPECT_EQ(evaluated, GetParam().visible);
  expectEof();
}

INSTANTIATE_TEST_SUITE_P(Cases, Navigation, testing::ValuesIn(kNavCases),
                         [](const testing::TestParamInfo<NavCase>& info) {
                           std::string name = info.param.what;
                           // Test names must be identifiers, so "filter and deleted" becomes
                           // "filter_and_deleted".
                           for (auto& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

TEST(WorkArea, ClearFilterShowsEveryRecordAgain) {
  TempDir dir;
  writeTable(dir.file("F.DBF"), kStructure, {{num(1)}, {num(2)}, {num(3)}});
  storage::Runtime rt{storage::DriveMap{}};
  ASSERT_EQ(rt.workspace.use(dir.file("F.DBF"), OpenOptions{}), OpenStatus::Ok);
  auto* area = rt.workspace.current();
  // The lambda does the filtering; the text is only stored and returned by filterText.
  area->setFilter([area] { return area->get("ID").num() == 2; }, "ID == 2");
  EXPECT_EQ(area->filterText(), "ID == 2");
  area->goTop();
  EXPECT_EQ(area->recno(), 2u);
  area->clearFilter();
  area->goTop();
  EXPECT_EQ(area->recno(), 1u);
  EXPECT_EQ(area->filterText(), "");
}

TEST(WorkArea, ContinueWithoutLocateFindsNothing) {
  TempDir dir;
  writeTable(dir.file("F.DBF"), kStructure, {{num(1)}});
  storage::Runtime rt{storage::DriveMap{}};
  ASSERT_EQ(rt.workspace.use(dir.file("F.DBF"), OpenOptions{}), OpenStatus::Ok);
  // With no earlier locate there is no condition to continue, so it returns false and found stays
  // false.
  EXPECT_FALSE(rt.workspace.current()->continueLocate());
  EXPECT_FALSE(rt.workspace.current()->found());
}

}  // namespace
