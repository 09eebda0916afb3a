// Report width, start columns, page counts and the title's double-width
// correction.
#include <gtest/gtest.h>

#include "report/report_columns.h"
#include "report/report_printer.h"

namespace {

// The expected starts put two columns between the first column's end and the second column's start
// (1 + 10 + 2 = 13), and the total of 22 is the widths 10 + 8 plus four columns outside the
// values.
TEST(ReportLayout, TwoColumnsOfTenAndEightAreTwentyTwoWide) {
  std::vector<report::ReportColumn> cols(2);
  cols[0].width = 10;
  cols[1].width = 8;
  EXPECT_EQ(report::layoutColumns(cols), 22);
  EXPECT_EQ(cols[0].start, 1);
  EXPECT_EQ(cols[1].start, 13);
}

// One makeColumn input, a picture and a header, with the width the column is expected to get.
struct WidthCase {
  const char* picture;
  const char* header;
  int width;
};

class ColumnWidth : public ::testing::TestWithParam<WidthCase> {};

TEST_P(ColumnWidth, IsThePictureOrTheLongestHeaderLine) {
  storage::Runtime rt{storage::DriveMap{}};
  const WidthCase& k = GetParam();
  // The cases show the width is the larger of the picture's width and the longest ';'-separated
  // header line. "Kwota" (5) loses to "999,999.99" (10). "kontrahenta" (11) beats "XXXX" (4).
  // "kontr." (6) beats "99999" (5).
  EXPECT_EQ(report::makeColumn(rt, 1, "X", k.picture, k.header).width, k.width) << k.picture << " / " << k.header;
}

INSTANTIATE_TEST_SUITE_P(Cases, ColumnWidth,
                         ::testing::Values(WidthCase{"@E 999,999.99", "Kwota", 10},
                                           WidthCase{"XXXX", "Nazwa;kontrahenta", 11},
                                           WidthCase{"", "Data", 8},  // the date format's length
                                           WidthCase{"@S30 XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX", "N", 40},
                                           WidthCase{"@K 99999", "Nr;kontr.", 6}));

// Counts passed to countPages: data rows, extra lines per row, header and footer lines, page
// length, and the expected number of pages.
struct PageCase {
  const char* name;
  long rows;
  int extra, header, footer, length;
  int pages;
};

class PageCount : public ::testing::TestWithParam<PageCase> {};

TEST_P(PageCount, Matches) {
  const PageCase& k = GetParam();
  EXPECT_EQ(report::countPages(k.rows, k.extra, k.header, k.footer, k.length), k.pages) << k.name;
}

// Traced: 120 rows of 50 lines take 3 pages. Their last page holds 20 rows, so a 10-line footer
// still fits, but a 31-line footer (20 + 31 > 50) needs a fourth page. One extra line per row
// doubles 30 rows to 60 lines, giving 2 pages.
INSTANTIATE_TEST_SUITE_P(Cases, PageCount,
                         ::testing::Values(PageCase{"NoFooter", 120, 0, 0, 0, 50, 3},
                                           PageCase{"FooterFitsTheRemainder", 120, 0, 0, 10, 50, 3},
                                           PageCase{"FooterAfterAFullPage", 100, 0, 0, 10, 50, 3},
                                           PageCase{"FooterTooBigForTheRemainder", 120, 0, 0, 31, 50, 4},
                                           PageCase{"HeaderLinesCount", 95, 0, 10, 0, 50, 3},
                                           PageCase{"ExtraLinesDoubleTheRows", 30, 1, 0, 0, 50, 2},
                                           PageCase{"OneRow", 1, 0, 0, 0, 50, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The expected value is written as 6 - 4: the six bytes of the two marks against the four letters
// between them.
TEST(TitleCorrection, DoubleWidthMarksMoveTheTitle) {
  // The lengths are given explicitly because the closing mark holds a zero byte, where a plain
  // C-string constructor would stop.
  const std::string title = std::string("Zestawienie \x1bW\x01", 15) + "ABCD" + std::string("\x1bW\x00", 3);
  EXPECT_EQ(report::doubleWidthCorrection(title), 6 - 4);
  EXPECT_EQ(report::doubleWidthCorrection("Bez znacznikow"), 0);
}

TEST(ViewSpec, TheRowConditionFollowsTheBar) {
  // The part before '|' becomes the upper-cased field name, and the text after it is kept
  // unchanged as the row condition.
  const auto v = report::splitView("v1|POLE<>'X'");
  EXPECT_EQ(v.field, "V1");
  EXPECT_EQ(v.condition, "POLE<>'X'");
  // Without a bar, the condition defaults to ".t.".
  EXPECT_EQ(report::splitView("VR").condition, ".t.");
}

}  // namespace
