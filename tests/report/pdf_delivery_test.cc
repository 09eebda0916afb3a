// A report delivered to "PDF", checked with poppler's tools.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "pdf_peers.h"
#include "report/page_delivery.h"
#include "report/ps_wrapper.h"
#include "station_fixture.h"
#include "storage/codepage.h"

using namespace storage::literals;
using report_test::Station;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

namespace fs = std::filesystem;

const std::string kSetup = std::string("\x1b@\x1bl\x00\x12\x1bM", 8);  // reset, margin 0, density 2
const std::string kWideOn("\x1bW\x01", 3);
const std::string kWideOff("\x1bW\x00", 3);
const std::string kUnderOn("\x1b-\x01", 3);
const std::string kUnderOff("\x1b-\x00", 3);

// Three pages of a contractor list in code page 852, as the report
// generator writes it for a page-description destination: a form feed
// between pages, none after the last.
std::string goldenReport() {
  const std::string dashes(60, '-');
  std::string r;
  for (int page = 1; page <= 3; ++page) {
    if (page > 1) r += "\x0c\r";
    r += kSetup + "\r\n";
    r += std::string("PHU Łódź Sp. z o.o.            "_cp) + kWideOn + "Kontrahenci" + kWideOff + "\r\n";
    r += "15.03.24  10:15                                      -" + std::to_string(page) + "/3-\r\n";
    r += dashes + "\r\n";
    r += " Lp.  Nazwa                    Miasto\r\n";
    r += std::string(60, '=') + "\r\n";
    r += std::string(" 1    Zażółć gęślą jaźń        Kraków"_cp) + "\r\n";
    r += kUnderOn + std::string(" 2    ZAŻÓŁĆ GĘŚLĄ JAŹŃ        Łódź"_cp) + kUnderOff + "\r\n";
    r += dashes + "\r\n";
    if (page < 3) r += "\r\ncd.->\r\n";
  }
  r += "---<ADMIN>" + std::string(50, '-') + "\r\n- koniec -";
  return r;
}

// Hands the report to the delivery as the report generator does: the raw
// file PLIK.TXT and its Windows-1250 form XKONW.TXT in the station
// directory.
bool deliver(Station& s, report::TPageScript& ps, const std::string& raw, report::PageDestination dest) {
  writeFile(s.file("PLIK.TXT"), raw);
  writeFile(s.file("XKONW.TXT"), report_test::cp852ToWin1250(raw));
  return report::deliverPageDescription(s.console(), s.rt, ps, s.file("XKONW.TXT"), s.file("PLIK.TXT"), dest);
}

report::PageDestination pdf() {
  report::PageDestination d;
  d.port = "PDF";
  return d;
}

bool hasLine(const std::vector<std::string>& lines, const std::string& first, const std::string& second) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
    const auto a = l.find(first);
    return a != std::string::npos && l.find(second, a + first.size()) != std::string::npos;
  });
}

TEST(PdfDelivery, GoldenReportEndToEnd) {
  Station s("{Enter}{Enter}");
  fs::create_directories(s.file("PDF"));
  report::TPageScript ps;
  ASSERT_TRUE(deliver(s, ps, goldenReport(), pdf()));

  const std::string file = s.file("PDF/D_20240315_101500.pdf");
  ASSERT_TRUE(fs::exists(file));
  EXPECT_FALSE(fs::exists(s.file("PLIK.TXT")));
  EXPECT_FALSE(fs::exists(s.file("PFILE_X")));

  // The operator saw the name prompt with its default, then where it goes.
  const auto frames = s.frames();
  ASSERT_GE(frames.size(), 2u);
  EXPECT_EQ(testing_support::HeadlessConsole::row(frames[0], 24), "Nazwa pliku: D_20240315_101500");
  EXPECT_NE(frames[1].find("Dokument będzie zapisany w pliku F:\\LEDGO\\#01\\PDF\\D_20240315_101500.pdf"),
            std::string::npos)
      << frames[1];

  // Form feeds + 1 pages, A4 portrait.
  EXPECT_EQ(report_test::pdfPages(file), 3);
  EXPECT_EQ(report_test::pdfPageSize(file).substr(0, 16), "595.276 x 841.89");

  // Every line with its Polish letters, extractable.
  const auto lines = report_test::pdfLines(file);
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  EXPECT_TRUE(hasLine(lines, "PHU Łódź Sp. z o.o.", "Kontrahenci")) << all;
  EXPECT_TRUE(hasLine(lines, "1", "Zażółć gęślą jaźń")) << all;
  EXPECT_TRUE(hasLine(lines, "Zażółć gęślą jaźń", "Kraków")) << all;
  EXPECT_TRUE(hasLine(lines, "2", "ZAŻÓŁĆ GĘŚLĄ JAŹŃ")) << all;
  EXPECT_TRUE(hasLine(lines, "ZAŻÓŁĆ GĘŚLĄ JAŹŃ", "Łódź")) << all;
  EXPECT_TRUE(hasLine(lines, "15.03.24", "-3/3-")) << all;
  EXPECT_TRUE(hasLine(lines, "- koniec", "-")) << all;
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("cd.->") != std::string::npos; }),
            2);

  // Embedded, and bold throughout (the rewriting makes every report bold).
  const auto fonts = report_test::pdfFonts(file);
  ASSERT_FALSE(fonts.empty());
  for (const auto& f : fonts) {
    EXPECT_TRUE(f.embedded) << f.name;
    EXPECT_NE(f.name.find("Bold"), std::string::npos) << f.name;
  }

  // The underline is a line under row 7 (the second data row) and under no
  // other row: rows are 12 pt (6 lines per inch) from 18 pt down.
  const auto page = report_test::renderPage(file, 1, s.root.path());
  auto longestInRow = [&](int row) {
    int best = 0;
    for (int y = 18 + row * 12; y < 18 + (row + 1) * 12; ++y) best = std::max(best, page.longestDarkRun(y));
    return best;
  };
  EXPECT_GT(longestInRow(7), 180);  // the 36 cells of the row at 6 pt
  EXPECT_LT(longestInRow(6), 40);   // the row above: letters only
  EXPECT_LT(longestInRow(1), 40);
}

}  // namespace
