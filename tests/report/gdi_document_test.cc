// The pages a Windows printer is drawn from hold the same layout as the
// PDF document: each text call drawn into both, and the runs and rules the
// GDI side keeps are found where poppler sees the PDF's ink.
#include "report/gdi_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

#include "pdf_peers.h"
#include "report/pdf_document.h"
#include "report/ps_style.h"
#include "support/temp_dir.h"

using report::GdiDocument;
using report::PageOrientation;

namespace {

struct Call {
  const char* name;
  double cpi, lpi, fontSize;
  double x, y;  // points from the printable area's corner
  std::string text;
  int style;
  PageOrientation orientation;
};

// Pixels per point of the rendered page: fine enough to tell a layout
// from one moved by a fraction of a point.
constexpr double kScale = 4;

void PrintTo(const Call& c, std::ostream* os) { *os << c.name; }

// The ink between two heights of the page, in points.
struct Ink {
  double left = 1e9, right = -1, bottom = -1;
};
Ink inkBetween(const report_test::GreyPage& page, double top, double bottom) {
  Ink ink;
  const int from = std::max(0, static_cast<int>(top * kScale));
  const int to = std::min(page.height, static_cast<int>(bottom * kScale));
  for (int y = from; y < to; ++y)
    for (int x = 0; x < page.width; ++x)
      if (page.dark(x, y)) {
        ink.left = std::min(ink.left, x / kScale);
        ink.right = std::max(ink.right, (x + 1) / kScale);
        ink.bottom = std::max(ink.bottom, (y + 1) / kScale);
      }
  return ink;
}

// The dark line near a height: the rows between `top` and `bottom`
// (points) whose longest dark run is at least `length` points.
struct DarkLine {
  double middle = -1;    // points
  double thickness = 0;  // points
};
DarkLine lineBetween(const report_test::GreyPage& page, double top, double bottom, double length) {
  double sum = 0;
  int rows = 0;
  for (int y = std::max(0, static_cast<int>(top * kScale));
       y < std::min(page.height, static_cast<int>(bottom * kScale)); ++y)
    if (page.longestDarkRun(y) >= length * kScale) {
      sum += y + 0.5;
      ++rows;
    }
  if (!rows) return {};
  return {sum / rows / kScale, rows / kScale};
}

class GdiLayout : public testing::TestWithParam<Call> {};

TEST_P(GdiLayout, RunsAndRulesStandWhereThePdfDrawsThem) {
  const Call& c = GetParam();
  report::FontCatalogue fonts;
  const auto faces = fonts.monospacedFaces(report::kFallbackFamily);
  ASSERT_TRUE(faces);
  testing_support::TempDir dir;
  report::PdfDocument pdf(*faces, c.orientation);
  GdiDocument gdi(*faces, c.orientation);
  for (report::PageCanvas* doc : {static_cast<report::PageCanvas*>(&pdf), static_cast<report::PageCanvas*>(&gdi)}) {
    doc->setCpi(c.cpi);
    doc->setLpi(c.lpi);
    doc->setFontSize(c.fontSize);
    doc->text(c.x, c.y, c.text, c.style);
  }
  ASSERT_TRUE(pdf.save(dir.file("page.pdf")));
  const auto page = report_test::renderPage(dir.file("page.pdf"), 1, dir.path(), static_cast<int>(72 * kScale));
  ASSERT_GT(page.width, 0);

  ASSERT_EQ(gdi.pageCount(), 1);
  const auto& runs = gdi.pages()[0].runs;
  ASSERT_EQ(runs.size(), 1u);
  const GdiDocument::Run& run = runs[0];
  EXPECT_EQ(run.family, faces->family);
  const std::size_t lead = c.text.find_first_not_of(' ');
  const std::size_t shown = c.text.find_last_not_of(' ') + 1 - lead;
  EXPECT_EQ(run.bytes.size(), shown);

  // The letters (capitals, no descenders, symmetric ones at both ends)
  // above the baseline fill the cells evenly, start in the first cell, end
  // in the last one and stand on the baseline.
  const Ink letters = inkBetween(page, run.baseline - 72.0 / c.lpi, run.baseline + run.size * 0.1);
  const double end = run.left + run.cell * static_cast<double>(shown);
  EXPECT_GE(letters.left, run.left - 0.5);
  EXPECT_LE(letters.left, run.left + run.cell);
  EXPECT_GE(letters.right, end - run.cell);
  EXPECT_LE(letters.right, end + 0.5);
  EXPECT_NEAR(letters.bottom, run.baseline, 0.5);
  EXPECT_NEAR((letters.left + letters.right) / 2, (run.left + end) / 2, 0.4);

  // Each rule is a dark line across the text's cells, where the PDF has it.
  const int wantedRules = ((c.style & report::kUnderline) ? 1 : 0) + ((c.style & report::kStrikeOut) ? 1 : 0);
  const auto& rules = gdi.pages()[0].rules;
  ASSERT_EQ(static_cast<int>(rules.size()), wantedRules);
  for (const GdiDocument::Rule& rule : rules) {
    EXPECT_NEAR(rule.x2 - rule.x1, run.cell * static_cast<double>(c.text.size()), 1e-9);
    const double reach = run.size * 0.2;
    const DarkLine seen = lineBetween(page, rule.y - reach, rule.y + reach, (rule.x2 - rule.x1) * 0.95);
    EXPECT_NEAR(seen.middle, rule.y, 0.3);
    EXPECT_NEAR(seen.thickness, rule.width, 0.5);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Calls, GdiLayout,
    testing::Values(Call{"Pica", 10, 6, 12, 0, 0, "ZAPLATA", 0, PageOrientation::Portrait},
                    Call{"Elite", 12, 6, 10, 72, 144, "TOTAL 100", report::kBold, PageOrientation::Portrait},
                    // 20 cpi is too fine a squeeze for 12 pt: smaller glyphs.
                    Call{"Condensed", 20, 8, 12, 36, 300, "HOHOHOHOHO", 0, PageOrientation::Portrait},
                    Call{"LeadingBlanks", 10, 6, 12, 0, 60, "   MAX   ", 0, PageOrientation::Portrait},
                    Call{"Underlined", 10, 6, 12, 100, 200, "HALA", report::kUnderline, PageOrientation::Portrait},
                    Call{"StruckOut", 15, 6, 10, 20, 400, "TOMATO", report::kStrikeOut, PageOrientation::Portrait},
                    Call{"BothRules", 10, 4, 14, 50, 250, "UWAGA", report::kUnderline | report::kStrikeOut,
                         PageOrientation::Portrait},
                    Call{"Landscape", 10, 6, 12, 600, 400, "OSTATNIA", 0, PageOrientation::Landscape}),
    [](const testing::TestParamInfo<Call>& info) { return std::string(info.param.name); });

TEST(GdiDocument, PagesKeepTheirOwnRunsAndControlBytesBecomeBlanks) {
  const report::FontFaces faces{"Courier New", {}};
  GdiDocument doc(faces, PageOrientation::Portrait);
  doc.text(0, 0,
           "A\x01"
           "B\x7f"
           "C",
           0);
  doc.newPage();
  doc.text(0, 12, "   ", report::kUnderline);  // blanks: only the rule
  doc.newPage();
  ASSERT_EQ(doc.pageCount(), 3);
  ASSERT_EQ(doc.pages()[0].runs.size(), 1u);
  EXPECT_EQ(doc.pages()[0].runs[0].bytes, "A B C");
  EXPECT_TRUE(doc.pages()[1].runs.empty());
  EXPECT_EQ(doc.pages()[1].rules.size(), 1u);
  EXPECT_TRUE(doc.pages()[2].runs.empty());
}

}  // namespace
