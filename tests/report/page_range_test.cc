// The page-range dialog of a menu report: only the pages asked for are
// printed, the skipped rows still count in the carried totals and in the
// ordinal numbering, the header question for a later first page, a "to"
// past the last page, and Esc.
#include <gtest/gtest.h>

#include "report/wydruk.h"
#include "report_fixture.h"

namespace report_test {
namespace {

using namespace storage::literals;

class PageRange : public ReportFixture {
 protected:
  // 40 rows, 16 lines a page: 3 pages by the dialog's count, 16 rows a page.
  void install(const std::string& keys) {
    start(keys);
    writeEdit({{"T1", 1, 0, 0, "LPORZ()", "9999", "Lp."},
               {"T1", 2, 0, 0, "NAZWA", std::string(12, 'X'), "Nazwa"},
               {"T1", 3, 0, 0, "KWOTA", "@E 999,999.99", "Kwota"}});
    writeData(40);
    VariantRow v;
    v.length = 16;
    writeVariants({v});
    open("DANE");
    rt().workspace.current()->goTop();
  }
  report::WydrukResult print(storage::Value header = {}) {
    report::WydrukRequest q;
    q.set = "T1";
    q.view = "V1";
    q.variant = 1;
    q.title = "Zestawienie";
    q.mode = 2;
    q.header = header;
    q.totals = {"KWOTA"};
    return report::WYDRUK(c(), rt(), q, true, false);
  }
  std::string out() { return stationFile("WYN.prn"); }
};

// Sum of KWOTA over rows 1..n as the picture prints it.
std::string carried(int n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", 10.25 * n * (n + 1) / 2);
  std::string s(buf);
  s.replace(s.find('.'), 1, ",");
  if (s.size() > 6) s.insert(s.size() - 6, ".");
  return s;
}

struct RangeCase {
  const char* name;
  const char* keys;  // after WYDRUK is chosen in the menu
  int firstRow, lastRow;
  const char* firstMark;
};

class PagesAskedFor : public PageRange, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(PagesAskedFor, ArePrintedAndTheSkippedRowsStillCount) {
  const RangeCase& k = GetParam();
  install(std::string("{Enter}") + k.keys);
  const auto r = print();
  EXPECT_FALSE(r.aborted);
  ASSERT_TRUE(stationHas("WYN.prn")) << allFrames();
  const std::string text = out();
  // The dialog was there, with the page count.
  EXPECT_NE(allFrames().find("  Wydruk od strony    1  do strony    3 "), std::string::npos) << allFrames();

  for (int i = 1; i <= 40; ++i) {
    const bool printed = i >= k.firstRow && i <= k.lastRow;
    EXPECT_EQ(text.find("Pozycja " + std::to_string(i) + " ") != std::string::npos, printed) << i;
  }
  // The first printed row keeps its number from the whole list.
  char numbered[64];
  std::snprintf(numbered, sizeof numbered, " %4d  Pozycja %d ", k.firstRow, k.firstRow);
  EXPECT_NE(text.find(numbered), std::string::npos) << text;
  EXPECT_EQ(text.find("-1/3-") == std::string::npos, k.firstRow > 1);
  EXPECT_NE(text.find(k.firstMark), std::string::npos);
  if (k.firstRow > 1) {
    // The first page printed opens with what the skipped rows carried.
    const std::size_t from = text.find("Z przeniesienia");
    ASSERT_NE(from, std::string::npos) << text;
    EXPECT_LT(from, text.find(numbered));
    const std::string line = text.substr(from, text.find("\r\n", from) - from);
    EXPECT_NE(line.find(carried(k.firstRow - 1)), std::string::npos) << line << " / " << carried(k.firstRow - 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Ranges, PagesAskedFor,
                         ::testing::Values(RangeCase{"All", "{Enter}{Enter}", 1, 40, "-1/3-"},
                                           // From page 2: (2 - 1) x 16 rows are skipped.
                                           RangeCase{"FromTwo", "2{Enter}{Enter}", 17, 40, "-2/3-"},
                                           RangeCase{"FromThree", "3{Enter}{Enter}", 33, 40, "-3/3-"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PageRange, ToAPageStopsAfterIt) {
  install("{Enter}{Enter}1{Enter}");
  const auto r = print();
  // A range the operator chose is not a stop by the operator in a menu report.
  EXPECT_FALSE(r.aborted);
  const std::string text = out();
  EXPECT_NE(text.find("Pozycja 1 "), std::string::npos);
  EXPECT_EQ(text.find("Pozycja 40 "), std::string::npos);
  EXPECT_EQ(text.find("-2/3-"), std::string::npos);
  EXPECT_EQ(text.find("- koniec -"), std::string::npos);
}

TEST_F(PageRange, AToPastTheLastPageIsReplacedByItAndRefused) {
  // 9 is refused and shown as 3; Enter then takes the 3.
  install("{Enter}{Enter}9{Enter}{Enter}");
  print();
  const auto frames = hc_->frames();
  bool shownAsLast = false;
  for (const auto& f : frames)
    if (testing_support::HeadlessConsole::row(f, 11).find("do strony    3 ") != std::string::npos &&
        testing_support::HeadlessConsole::row(f, 11).find("do strony    9") == std::string::npos)
      shownAsLast = true;
  EXPECT_TRUE(shownAsLast);
  EXPECT_NE(out().find("Pozycja 40 "), std::string::npos);
  EXPECT_NE(out().find("- koniec -"), std::string::npos);
}

TEST_F(PageRange, EscEndsWithoutPrinting) {
  install("{Enter}{Esc}");
  const auto r = print();
  EXPECT_FALSE(stationHas("WYN.prn"));
  EXPECT_FALSE(r.aborted);
}

struct HeaderCase {
  const char* name;
  const char* answer;
  bool header;
};

class HeaderOnALaterFirstPage : public PageRange, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(HeaderOnALaterFirstPage, IsAskedFor) {
  install(std::string("{Enter}2{Enter}{Enter}") + GetParam().answer);
  print(storage::Value::character("DEVPOS(PROW()+1, 0), DEVOUT('NAGLOWEK')"));
  EXPECT_NE(allFrames().find("Dołączyć nagłówek ?"), std::string::npos) << allFrames();
  const std::string text = out();
  EXPECT_EQ(text.find("NAGLOWEK") != std::string::npos, GetParam().header) << text;
  // The header stands in for the page mark; without it the page gets the
  // mark alone, as the later pages do.
  EXPECT_EQ(text.find("-2/3-") != std::string::npos, !GetParam().header) << text;
  EXPECT_NE(text.find("-3/3-"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Answers, HeaderOnALaterFirstPage,
                         ::testing::Values(HeaderCase{"Yes", "T", true}, HeaderCase{"No", "N", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace report_test
