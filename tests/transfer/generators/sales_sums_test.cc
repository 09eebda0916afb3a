// The sales kind's lists and the day's sums, without tables: how the
// configuration texts are cut into codes and what each sum code amounts to.
#include <gtest/gtest.h>

#include "transfer/generators/sales_lists.h"
#include "transfer/generators/sales_sums.h"
#include "transfer/generators/sales_working_copy.h"

namespace {

using namespace transfer::generators;
using Codes = std::vector<std::string>;

// Codes are split on commas with their trailing spaces kept, so a five-character slot stays "V7
// ". A trailing comma adds no empty code, and duplicates stay. exportSplit is expected only where
// a full five-character NEX code ("NEX  " or "KNEX ") appears; the bare "NEX" leaves it false.
TEST(SalesLists, CodesAreCutFromFixedSlots) {
  struct Case {
    const char* series;
    const char* sums;
    const char* types;
    Codes wantSeries, wantSums, wantTypes;
    bool exportSplit;
  } cases[] = {
      {"", "", "", {}, {}, {}, false},
      {"FA", "V7   ,", "FV", {"FA"}, {"V7   "}, {"FV"}, false},
      {"FA,FB", "V7   ,N22  ", "FV,FK,RA", {"FA", "FB"}, {"V7   ", "N22  "}, {"FV", "FK", "RA"}, false},
      // Trimmed at loading: a short last code stays short and matches nothing.
      {"FA,FA", "V7   ,N7", "", {"FA", "FA"}, {"V7   ", "N7"}, {}, false},
      {"", "N7   ,NEX  ,", "", {}, {"N7   ", "NEX  "}, {}, true},
      {"", "KNEX ", "", {}, {"KNEX "}, {}, true},
      {"", "NEX", "", {}, {"NEX"}, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("series '") + c.series + "' sums '" + c.sums + "' types '" + c.types + "'");
    const SalesLists l = parseSalesLists(c.series, c.sums, c.types);
    EXPECT_EQ(l.series, c.wantSeries);
    EXPECT_EQ(l.sums, c.wantSums);
    EXPECT_EQ(l.types, c.wantTypes);
    EXPECT_EQ(l.exportSplit, c.exportSplit);
    // holds compares whole codes, so the short "N7" of the fourth case does not count as "N7   ".
    EXPECT_EQ(l.holds("N7   "), std::find(c.wantSums.begin(), c.wantSums.end(), "N7   ") != c.wantSums.end());
  }
}

// Types form the outer loop and series the inner one. An empty list counts as a single "" entry,
// so two empty lists still give one subset.
TEST(SalesLists, SubsetsGoTypeByTypeThenSeriesBySeries) {
  struct Case {
    const char* series;
    const char* types;
    std::vector<std::pair<std::string, std::string>> want;
  } cases[] = {
      {"", "", {{"", ""}}},
      {"FA,FB", "", {{"", "FA"}, {"", "FB"}}},
      {"", "FV,RA", {{"FV", ""}, {"RA", ""}}},
      {"FA,FB", "FV,RA", {{"FV", "FA"}, {"FV", "FB"}, {"RA", "FA"}, {"RA", "FB"}}},
      {"FA,FA", "", {{"", "FA"}, {"", "FA"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("series '") + c.series + "' types '" + c.types + "'");
    EXPECT_EQ(salesSubsets(parseSalesLists(c.series, "", c.types)), c.want);
  }
  // positionIn is 1-based and gives the first match, with 0 when the code is absent.
  EXPECT_EQ(positionIn({"FA", "FB", "FB"}, "FB"), 2);
  EXPECT_EQ(positionIn({"FA"}, "FC"), 0);
}

// Sets only the type, the rate amounts and the domestic flag; every other SaleValues field keeps
// its default.
SaleValues sale(const std::string& type, double net1, double vat1, double net2, double vat2, double net0 = 0,
                bool domestic = false) {
  SaleValues d;
  d.type = type;
  d.net1 = net1, d.vat1 = vat1, d.net2 = net2, d.vat2 = vat2, d.net0 = net0, d.domestic = domestic;
  return d;
}

// Unknown codes fail here and give -999, so the comparison that follows fails too.
double amountOf(const SalesSums& s, const char* code, bool split = false, bool separate = false, int slot = 1) {
  const auto a = s.amount(code, slot, split, separate);
  EXPECT_TRUE(a.has_value()) << code;
  return a.value_or(-999);
}

// Split moves non-domestic zero-rate sales from N0 to NEX: N0 is 30+70=100 without split but 30
// with it. The sums add up: N0ZW = N0+NZW (115 or 45), N0722 = N0+N722 (400 or 330), KN072 = -3-30
// = -33 and KNCAL = KN072+KNZW = -34. The G codes stay at 0 because the sums were built without
// retail apart.
TEST(SalesSums, EveryCodeOfTheTableAddsItsSums) {
  SalesSums s(1, {}, false);
  s.add(1, sale("FV", 100, 7, 200, 44, 30, true), {});
  s.add(1, sale("FV", 0, 0, 0, 0, 70, false), {});
  SaleValues exempt = sale("FV", 0, 0, 0, 0);
  exempt.netExempt = 15;
  s.add(1, exempt, {});
  s.add(1, sale("FK", -10, -0.7, -20, -4.4, -3), {});
  SaleValues kzw = sale("KK", 0, 0, 0, 0);
  kzw.netExempt = -1;
  s.add(1, kzw, {});
  struct Case {
    const char* code;
    double withoutSplit, withSplit;
  } cases[] = {
      {"V7   ", 7, 7},       {"V22  ", 44, 44},     {"V722 ", 51, 51},     {"N7   ", 100, 100}, {"N22  ", 200, 200},
      {"N0   ", 100, 30},    {"NEX  ", 70, 70},     {"NZW  ", 15, 15},     {"N722 ", 300, 300}, {"N0ZW ", 115, 45},
      {"N0722", 400, 330},   {"G7   ", 0, 0},       {"G22  ", 0, 0},       {"G0   ", 0, 0},     {"GZW  ", 0, 0},
      {"KV7  ", -0.7, -0.7}, {"KV22 ", -4.4, -4.4}, {"KV722", -5.1, -5.1}, {"KN7  ", -10, -10}, {"KN22 ", -20, -20},
      {"KN0  ", -3, -3},     {"KNEX ", 0, 0},       {"KNZW ", -1, -1},     {"KN722", -30, -30}, {"KN0ZW", -4, -4},
      {"KN072", -33, -33},   {"KNCAL", -34, -34},   {"ZALSU", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_NEAR(amountOf(s, c.code, false), c.withoutSplit, 1e-9);
    EXPECT_NEAR(amountOf(s, c.code, true), c.withSplit, 1e-9);
  }
  // Codes outside the table, including a short "N7" and the empty code, give no value.
  for (const char* none : {"WZAK ", "GWZAK", "ZAL3 ", "ZAL4 ", "N7", "XYZ  ", ""})
    EXPECT_FALSE(s.amount(none, 1, false, false).has_value()) << none;
}

// With retail kept together, the 40.00 advance comes off the zero-rate net (100-40=60); with
// retail apart N0 keeps 100. ZAL0 and ZALSU are 40 either way, and startDay clears every sum.
TEST(SalesSums, AdvancesAreDeductedOnlyWithoutRetailApart) {
  // A domestic zero-rate invoice of 100.00 settling an advance of 40.00.
  AdvanceAmounts advance;
  advance.net0 = 40;
  struct Case {
    bool retailApart;
    double n0;
  } cases[] = {{false, 60}, {true, 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.retailApart);
    SalesSums s(1, {}, c.retailApart);
    s.add(1, sale("FV", 0, 0, 0, 0, 100, true), advance);
    EXPECT_DOUBLE_EQ(amountOf(s, "N0   ", true), c.n0);
    EXPECT_DOUBLE_EQ(amountOf(s, "NEX  ", true), 0);
    EXPECT_DOUBLE_EQ(amountOf(s, "ZAL0 "), 40);
    EXPECT_DOUBLE_EQ(amountOf(s, "ZALSU"), 40);
    // ZALSU has no value when slots are asked for separately.
    EXPECT_FALSE(s.amount("ZALSU", 1, false, true).has_value());
    s.startDay();
    EXPECT_DOUBLE_EQ(amountOf(s, "ZALSU"), 0);
    EXPECT_DOUBLE_EQ(amountOf(s, "N0   "), 0);
  }
}

// A receipt counts as retail only when paid reaches the amount due: 49.99 of 50.00 does not,
// 50.001 does. Retail moves the net to G22 and the purchase value to retailCost. VAT stays in V22
// either way.
TEST(SalesSums, OnlyAReceiptPaidInFullCountsAsRetail) {
  struct Case {
    const char* type;
    double due, paid;
    bool retail;
  } cases[] = {{"RA", 50.00, 50.00, true},
               {"RA", 50.00, 49.99, false},
               {"RA", 50.00, 50.001, true},
               {"FV", 50.00, 50.00, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.paid));
    SalesSums s(1, {"001", "002"}, true);
    SaleValues d = sale(c.type, 0, 0, 40.98, 9.02);
    d.due = c.due, d.paid = c.paid, d.warehouse = "002", d.purchaseValue = 30;
    s.add(1, d, {});
    EXPECT_DOUBLE_EQ(amountOf(s, "G22  "), c.retail ? 40.98 : 0);
    EXPECT_DOUBLE_EQ(amountOf(s, "N22  "), c.retail ? 0 : 40.98);
    EXPECT_DOUBLE_EQ(amountOf(s, "V22  "), 9.02);
    EXPECT_DOUBLE_EQ(s.retailCost(1), c.retail ? 30 : 0);
    EXPECT_DOUBLE_EQ(s.cost(1), c.retail ? 0 : 30);
    // Slot 0 never receives anything here.
    EXPECT_DOUBLE_EQ(s.cost(0) + s.retailCost(0), 0);
  }
}

// Separate slots sum only their own sales: slot 2 holds 3.5+0.7=4.2 VAT and 50+10=60 net, while
// slot 1 keeps 7.
TEST(SalesSums, SlotsKeepTheSeriesApart) {
  SalesSums s(2, {}, false);
  s.add(1, sale("FV", 100, 7, 0, 0), {});
  s.add(2, sale("FV", 50, 3.5, 0, 0), {});
  s.add(2, sale("FV", 10, 0.7, 0, 0), {});
  EXPECT_DOUBLE_EQ(amountOf(s, "V7   ", false, true, 1), 7);
  EXPECT_DOUBLE_EQ(amountOf(s, "V7   ", false, true, 2), 4.2);
  EXPECT_DOUBLE_EQ(amountOf(s, "N7   ", false, true, 2), 60);
}

}  // namespace
