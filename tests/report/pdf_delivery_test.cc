// A report delivered to "PDF", checked with poppler's tools.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "golden_report.h"
#include "pdf_peers.h"
#include "report/page_delivery.h"
#include "report/ps_wrapper.h"
#include "station_fixture.h"
#include "storage/codepage.h"

using namespace storage::literals;
using report_test::deliver;
using report_test::goldenReport;
using report_test::Station;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

namespace fs = std::filesystem;

// Every delivery test uses a destination with only the port set to "PDF"; every other field keeps
// its default.
report::PageDestination pdf() {
  report::PageDestination d;
  d.port = "PDF";
  return d;
}

// One Enter accepts the default file name at the prompt and the other dismisses the notice that
// says where the file goes.
TEST(PdfDelivery, GoldenReportEndToEnd) {
  Station s("{Enter}{Enter}");
  // The station's own PDF directory exists, so the file goes there rather than under the current
  // directory, which PdfDirectoryRule covers.
  fs::create_directories(s.file("PDF"));
  report::TPageScript ps;
  ASSERT_TRUE(deliver(s, ps, goldenReport(), pdf()));

  // The file takes the default name offered at the prompt, with ".pdf" added.
  const std::string file = s.file("PDF/D_20240315_101500.pdf");
  ASSERT_TRUE(fs::exists(file));
  // After a delivery that succeeds, the raw PLIK.TXT is removed and no PFILE_X work file remains.
  // The Esc and missing-font tests show PLIK.TXT kept instead.
  EXPECT_FALSE(fs::exists(s.file("PLIK.TXT")));
  EXPECT_FALSE(fs::exists(s.file("PFILE_X")));

  // The operator saw the name prompt with its default, then where it goes.
  const auto frames = s.frames();
  // The first frame holds the name prompt on row 24 and the second holds the notice; the match on
  // the whole row also checks that nothing follows the default name.
  ASSERT_GE(frames.size(), 2u);
  EXPECT_EQ(testing_support::HeadlessConsole::row(frames[0], 24), "Nazwa pliku: D_20240315_101500");
  EXPECT_NE(frames[1].find("Dokument będzie zapisany w pliku F:\\LEDGO\\#01\\PDF\\D_20240315_101500.pdf"),
            std::string::npos)
      << frames[1];

  // Form feeds + 1 pages, A4 portrait.
  EXPECT_EQ(report_test::pdfPages(file), 3);
  // Only the first 16 characters are compared, so whatever the page-size text carries after the
  // two numbers does not matter. 595.276 x 841.89 points is A4 upright.
  EXPECT_EQ(report_test::pdfPageSize(file).substr(0, 16), "595.276 x 841.89");

  // Every line with its Polish letters, extractable.
  const auto lines = report_test::pdfLines(file);
  // The joined text is printed only when an expectation below fails.
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  // hasTextLine needs both pieces on one extracted line and in that order, so this also shows that
  // the wide "Kontrahenci" stays on the company's line.
  EXPECT_TRUE(report_test::hasTextLine(lines, "PHU Łódź Sp. z o.o.", "Kontrahenci")) << all;
  EXPECT_TRUE(report_test::hasTextLine(lines, "1", "Zażółć gęślą jaźń")) << all;
  EXPECT_TRUE(report_test::hasTextLine(lines, "Zażółć gęślą jaźń", "Kraków")) << all;
  EXPECT_TRUE(report_test::hasTextLine(lines, "2", "ZAŻÓŁĆ GĘŚLĄ JAŹŃ")) << all;
  EXPECT_TRUE(report_test::hasTextLine(lines, "ZAŻÓŁĆ GĘŚLĄ JAŹŃ", "Łódź")) << all;
  // Only the third page carries "-3/3-", so this proves the last page was written.
  EXPECT_TRUE(report_test::hasTextLine(lines, "15.03.24", "-3/3-")) << all;
  EXPECT_TRUE(report_test::hasTextLine(lines, "- koniec", "-")) << all;
  // goldenReport writes "cd.->" after pages 1 and 2 only, so exactly two lines hold it.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("cd.->") != std::string::npos; }),
            2);

  // Embedded, and bold throughout (the rewriting makes every report bold).
  const auto fonts = report_test::pdfFonts(file);
  // An empty list would let the loop below pass without checking anything.
  ASSERT_FALSE(fonts.empty());
  for (const auto& f : fonts) {
    EXPECT_TRUE(f.embedded) << f.name;
    EXPECT_NE(f.name.find("Bold"), std::string::npos) << f.name;
  }

  // The underline is a line under row 7 (the second data row) and under no
  // other row: rows are 12 pt (6 lines per inch) from 18 pt down.
  const auto page = report_test::renderPage(file, 1, s.root.path());
  // Pixels here are taken as points. Text row r spans y = 18 + 12r up to 18 + 12(r + 1); for
  // example, row 7 spans 102 to 113. The lambda returns the longest dark run found in any of those
  // pixel rows.
  auto longestInRow = [&](int row) {
    int best = 0;
    for (int y = 18 + row * 12; y < 18 + (row + 1) * 12; ++y) best = std::max(best, page.longestDarkRun(y));
    return best;
  };
  // The underline spans 36 cells of 6 pt, which is 216 points. Both thresholds sit well away from
  // that, so a row of letters can't pass for the rule. Row 1 holds the title with its wide text.
  EXPECT_GT(longestInRow(7), 180);  // the 36 cells of the row at 6 pt
  EXPECT_LT(longestInRow(6), 40);   // the row above: letters only
  EXPECT_LT(longestInRow(1), 40);
}

}  // namespace

namespace {

// This is the name the prompt offers by default, with the extension the file gets.
const char* kDefaultName = "D_20240315_101500.pdf";

// The frames are joined with newlines so that a message can be found whichever frame showed it.
std::string allFrames(const Station& s) {
  std::string all;
  for (const auto& f : s.frames()) all += f + "\n";
  return all;
}

TEST(PdfDelivery, AnExistingFileIsReplacedOnlyWhenTheOperatorSaysSo) {
  // Enter on the default name, "N" to the question, another name, Enter
  // at the notice.
  Station s("{Enter}Nraport{Enter}{Enter}");
  fs::create_directories(s.file("PDF"));
  // The file already on disk has the default name, and its content must survive the "N" answer.
  writeFile(s.file(std::string("PDF/") + kDefaultName), "earlier");
  report::TPageScript ps;
  ASSERT_TRUE(deliver(s, ps, goldenReport(), pdf()));
  EXPECT_EQ(readFile(s.file(std::string("PDF/") + kDefaultName)), "earlier");
  EXPECT_EQ(report_test::pdfPages(s.file("PDF/raport.pdf")), 3);
  const std::string frames = allFrames(s);
  EXPECT_NE(frames.find("Plik o takiej nazwie już istnieje !"), std::string::npos);
  EXPECT_NE(frames.find("Nadpisać nowe dane ?"), std::string::npos);
  // The refusal also sounds a tone, which shows up in the frames file and not in the frames
  // themselves.
  EXPECT_NE(s.framesFile().find("--- tone 440 Hz, 1 ticks ---"), std::string::npos);

  // A second station answers "T", so the same default name is overwritten by the new three-page
  // PDF.
  Station again("{Enter}T{Enter}");
  fs::create_directories(again.file("PDF"));
  writeFile(again.file(std::string("PDF/") + kDefaultName), "earlier");
  ASSERT_TRUE(deliver(again, ps, goldenReport(), pdf()));
  EXPECT_EQ(report_test::pdfPages(again.file(std::string("PDF/") + kDefaultName)), 3);
}

TEST(PdfDelivery, EscAtTheNameWritesNothingAndKeepsTheReport) {
  Station s("{Esc}");
  fs::create_directories(s.file("PDF"));
  report::TPageScript ps;
  // Esc makes deliver return false. The PDF directory stays empty, PLIK.TXT and the absence of
  // PFILE_X are as before, and no print-error message is shown.
  EXPECT_FALSE(deliver(s, ps, goldenReport(), pdf()));
  EXPECT_TRUE(fs::is_empty(s.file("PDF")));
  EXPECT_TRUE(fs::exists(s.file("PLIK.TXT")));
  EXPECT_FALSE(fs::exists(s.file("PFILE_X")));
  EXPECT_EQ(allFrames(s).find("Błąd wydruku"), std::string::npos);
}

TEST(PdfDelivery, ANameThatIsNotAPlainFileNameIsRefusedInTheField) {
  // "..\x" would leave the directory; the field keeps the operator until
  // the name is plain.
  Station s("..\\x{Enter}{Home}{Ctrl-Y}dobry{Enter}{Enter}");
  fs::create_directories(s.file("PDF"));
  report::TPageScript ps;
  ASSERT_TRUE(deliver(s, ps, goldenReport(), pdf()));
  EXPECT_TRUE(fs::exists(s.file("PDF/dobry.pdf")));
  // Exactly one entry means nothing was written under the refused name.
  EXPECT_EQ(std::distance(fs::directory_iterator(s.file("PDF")), fs::directory_iterator()), 1);
}

// The directory of the PDF file when the station has no PDF\ directory.
class PdfDirectoryRule : public testing::Test {
 protected:
  // current_path is shared by the whole process, and TearDown puts it back even when an assertion
  // ends the test early.
  void SetUp() override { previous_ = fs::current_path(); }
  void TearDown() override { fs::current_path(previous_); }
  fs::path previous_;
};

TEST_F(PdfDirectoryRule, PdfUnderTheCurrentDirectoryThenTheCurrentDirectory) {
  {
    Station s("{Enter}{Enter}");
    fs::create_directories(s.root.file("cwd/pdf"));
    fs::current_path(s.root.file("cwd"));
    report::TPageScript ps;
    ASSERT_TRUE(deliver(s, ps, goldenReport(), pdf()));
    EXPECT_TRUE(fs::exists(s.root.file(std::string("cwd/pdf/") + kDefaultName)));
    EXPECT_NE(allFrames(s).find(std::string("Dokument będzie zapisany w pliku PDF\\") + kDefaultName),
              std::string::npos);
  }
  {
    // In the second case neither directory exists, so the file lands in the current directory
    // itself and the notice gives the bare name followed by a blank.
    Station s("{Enter}{Enter}");
    fs::create_directories(s.root.file("cwd"));
    fs::current_path(s.root.file("cwd"));
    report::TPageScript ps;
    ASSERT_TRUE(deliver(s, ps, goldenReport(), pdf()));
    EXPECT_TRUE(fs::exists(s.root.file(std::string("cwd/") + kDefaultName)));
    EXPECT_NE(allFrames(s).find(std::string("Dokument będzie zapisany w pliku ") + kDefaultName + " "),
              std::string::npos);
  }
}

TEST(PdfDelivery, WithoutAnyUsableFontTheDeliveryFailsWithTheMessage) {
  Station s("{Enter}");
  // The fontconfig configuration names only a font directory that does not exist, so no face can
  // be found for the document.
  writeFile(s.root.file("fonts.conf"),
            "<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"fonts.dtd\"><fontconfig><dir>" + s.root.file("none") +
                "</dir><cachedir>" + s.root.file("cache") + "</cachedir></fontconfig>");
  ::setenv("FONTCONFIG_FILE", s.root.file("fonts.conf").c_str(), 1);
  report::TPageScript ps;
  const bool printed = deliver(s, ps, goldenReport(), pdf());
  ::unsetenv("FONTCONFIG_FILE");
  EXPECT_FALSE(printed);
  // The failed delivery leaves error 2 in the page script and a single frame carrying the PScript
  // error message.
  EXPECT_EQ(ps.nError, 2);
  const auto frames = s.frames();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_NE(frames[0].find("Błąd wydruku - PScript !"), std::string::npos) << frames[0];
  EXPECT_TRUE(fs::exists(s.file("PLIK.TXT")));
}

}  // namespace
