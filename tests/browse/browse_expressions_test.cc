// The browser called from stored expressions (CLASSEDIT, DOEDIT and the
// kept-window test CPZACHn), and the scope kit restricting a window to one
// key range of the order.
#include <gtest/gtest.h>

#include "browse/scope_kit.h"
#include "browse_fixture.h"
#include "storage/expr/evaluator.h"

namespace {

using namespace browse_test;
using storage::Value;

class BrowseExpressions : public BrowseTest {
 protected:
  // Evaluates each expression in turn; the result of the last, as a number.
  Run evaluate(const std::string& keys, const std::vector<std::string>& expressions) {
    return session(keys, [&](browse::BrowseContext& ctx) {
      Value v;
      // The expressions run in order against the same runtime, so a later one sees what an earlier
      // one left there.
      for (const auto& e : expressions) v = storage::expr::evaluate(ctx.runtime, e);
      // Numbers are truncated to int and logicals become 1 or 0. Any other type gives -9, which no
      // test expects.
      return v.isNumeric() ? static_cast<int>(v.num()) : v.isLogical() ? (v.logicalValue() ? 1 : 0) : -9;
    });
  }
};

TEST_F(BrowseExpressions, ClasseditAndDoeditDrawTheSameWindowAsFromCode) {
  const Run fromCode = browse("{Down}{Esc}", editable());
  const Run stored =
      evaluate("{Down}{Esc}", {"CLASSEDIT(2,,14,,'KL',,,,,,,,,,,,{||.T.},,,,,{'NAZWA'},,,,,,,,1)", "DOEDIT()"});
  ASSERT_EQ(stored.frames.size(), fromCode.frames.size());
  // The index is streamed so a failure names the frame that differs.
  for (std::size_t i = 0; i < stored.frames.size(); ++i) EXPECT_EQ(stored.frames[i], fromCode.frames[i]) << i;
  EXPECT_EQ(stored.result, 0);
}

TEST_F(BrowseExpressions, StoredConditionsAndTheKeyHookAreBlocks) {
  // Edit allowed, Del allowed; the hook turns "q" into Esc (27).
  const Run r = evaluate("{Down}{Del}Tq",
                         {"CLASSEDIT(2,,14,,'KL',,,,,,,,,,,,{||.T.},,{||.T.},{|k| IIF(k==113, 27, NIL)})", "DOEDIT()"});
  EXPECT_EQ(r.result, 0);
  // The deleted name comes back padded to NAZWA's width of 20.
  EXPECT_EQ(r.deleted, std::vector<std::string>{"ALFA                "});
}

TEST_F(BrowseExpressions, AMissingSetLeavesWithMinusOne) {
  // The EDIT table holds rows for set KL only, so XX has no columns: the window says so and DOEDIT
  // gives -1.
  const Run r = evaluate("{Enter}", {"CLASSEDIT(2,,14,,'XX')", "DOEDIT()"});
  EXPECT_TRUE(anyFrameShows(r, "ZŁY EDIT Baza: XX"));
  EXPECT_EQ(r.result, -1);
}

TEST_F(BrowseExpressions, AKeptWindowIsFoundByCpzach) {
  // Slot 2: the first window is kept, left on ALFA; CPZACH2(2) hands it on.
  const Run r = evaluate("{Down}{Esc}{Esc}", {"CLASSEDIT(2,,14,,'KL',,,,,,,,,,,,{||.T.},,,,,,,,,,,,1,2)", "DOEDIT()",
                                              "IIF(CPZACH2(2), DOEDIT(), -5)"});
  EXPECT_EQ(r.result, 0);
  ASSERT_GE(r.frames.size(), 3u);
  // Row 7 is ALFA's row in index order, so the third frame shows the kept window where the first
  // call left it.
  EXPECT_EQ(row(r.frames[2], 7).rfind("►ALFA", 0), 0u) << r.frames[2];
  // This runs in a session of its own, with only an Esc in its script.
  const Run other = evaluate("{Esc}", {"IIF(CPZACH1(2), 1, 0)"});
  EXPECT_EQ(other.result, 0) << "CPZACH1 answers for slot 1 only";
}

// --- the scope kit ---------------------------------------------------------

struct ScopeCase {
  const char* name;
  const char* keys;
  // The texts are matched as substrings of screen rows from row 6 down.
  std::vector<const char*> rows;  // the first rows of the last frame
  // Only the cases that set this turn append on.
  bool appendable = false;
};

class BrowseScope : public BrowseTest, public ::testing::WithParamInterface<ScopeCase> {};

// Only the names beginning with "A" or "AL": ABC, ALFA of six rows.
TEST_P(BrowseScope, TheWindowShowsOneKeyRange) {
  const ScopeCase& c = GetParam();
  const Run r = session(c.keys, [&](browse::BrowseContext& ctx) {
    storage::Runtime& rt = ctx.runtime;
    browse::BrowseOptions o = editable();
    const Value a = Value::character("A");
    // The lambdas hold the runtime by reference and the key by value. "A" is a prefix, so ABC and
    // ALFA are in range and BETA is not.
    o.scope = [&rt, a] { return browse::FILTERVALID(rt, a); };
    o.goTop = [&rt, a] { browse::FILTERTOP(rt, a); };
    o.goBottom = [&rt, a] { browse::FILTERBOTTOM(rt, a); };
    if (c.appendable) o.appendAllowed = [] { return true; };
    // AXE begins with "A", so the appended row lies inside the range.
    o.appendAction = [&ctx] { return browse::FILTERAPPEND(ctx, {Value::character("AXE")}, {"NAZWA"}); };
    o.confirmNewRow = [] { return true; };
    // The record is placed on the first key of the range before the window is built, so the window
    // opens on ABC.
    browse::FILTERTOP(rt, a);
    auto w = browse::CLASSEDIT(ctx, o);
    return browse::DOEDIT(ctx, w);
  });
  ASSERT_FALSE(r.frames.empty());
  const std::string& f = r.frames.back();
  for (std::size_t i = 0; i < c.rows.size(); ++i) {
    std::string line = row(f, 6 + static_cast<int>(i));
    EXPECT_NE(line.find(c.rows[i]), std::string::npos) << i << "\n" << f;
  }
  // The row just below the expected ones must not show BETA, the first key past the range.
  EXPECT_EQ(row(f, 6 + static_cast<int>(c.rows.size())).find("BETA"), std::string::npos) << f;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrowseScope,
    ::testing::Values(ScopeCase{"StartsOnTheFirstOfTheRange", "{Esc}", {"►ABC", "║ALFA"}},
                      ScopeCase{"DownStopsAtTheLast", "{Down}{Down}{Down}{Esc}", {"║ABC", "►ALFA"}},
                      ScopeCase{"CtrlPgDnGoesToTheLastOfTheRange", "{CtrlPgDn}{Esc}", {"║ABC", "►ALFA"}},
                      ScopeCase{"CtrlPgUpComesBack", "{CtrlPgDn}{CtrlPgUp}{Esc}", {"►ABC", "║ALFA"}},
                      ScopeCase{"AppendStoresTheKeyOfTheRange", "{F7}{Esc}{Esc}{Esc}", {"ABC", "ALFA", "AXE"}, true},
                      ScopeCase{
                          "DownPastTheLastAppendsInTheRange", "{Down}{Down}{Esc}", {"ABC", "ALFA", "►AXE"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScopeKit, KeyComparisons) {
  testing_support::TempDir tmp;
  storage::Runtime rt{storage::DriveMap{}};
  const std::string t = tmp.path() + "/T";
  rt.workspace.create(t, {{"K", 'C', 6, 0}});
  rt.workspace.select(0);
  rt.workspace.use(t, storage::OpenOptions{true, false});
  storage::WorkArea& a = *rt.workspace.current();
  for (const char* k : {"AB", "ABC", "B", "BA", "C"}) {
    a.append();
    a.put("K", Value::character(k));
  }
  // The index on K puts the keys in order for FILTERTOP and FILTERBOTTOM to search.
  rt.workspace.createIndex(tmp.path() + "/T_K", "K");
  struct Case {
    const char* value;
    bool top;
    const char* first;
    const char* last;
  };
  // "AB" covers both AB and ABC, while "D" matches no key, so FILTERTOP answers false and the
  // record checks are skipped.
  const Case cases[] = {{"AB", true, "AB", "ABC"}, {"B", true, "B", "BA"}, {"C", true, "C", "C"}, {"D", false, "", ""}};
  for (const auto& c : cases) {
    const Value v = Value::character(c.value);
    EXPECT_EQ(browse::FILTERTOP(rt, v), c.top) << c.value;
    if (!c.top) continue;
    // K holds 6 characters, so the expected text is padded with spaces; for example "AB" becomes
    // "AB" and four spaces.
    EXPECT_EQ(a.get("K").text(), std::string(c.first) + std::string(6 - std::string(c.first).size(), ' ')) << c.value;
    EXPECT_TRUE(browse::FILTERVALID(rt, v)) << c.value;
    EXPECT_TRUE(browse::FILTERBOTTOM(rt, v)) << c.value;
    EXPECT_EQ(a.get("K").text(), std::string(c.last) + std::string(6 - std::string(c.last).size(), ' ')) << c.value;
  }
  browse::FILTERTOP(rt, Value::character("ABC"));
  // The third argument asks for an exact match: positioned on ABC, the prefix "AB" is out of
  // range, while "ABC" itself is in range.
  EXPECT_FALSE(browse::FILTERVALID(rt, Value::character("AB"), true)) << "exact: ABC is not AB";
  EXPECT_TRUE(browse::FILTERVALID(rt, Value::character("ABC"), true));
  rt.workspace.closeAll();
}

}  // namespace
