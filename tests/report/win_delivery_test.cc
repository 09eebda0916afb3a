// A report delivered to "WIN": a PDF job on a queue of a private CUPS
// scheduler.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "golden_report.h"
#include "private_cups.h"
#include "report/ps_operations.h"
#include "station_fixture.h"

using report_test::PrivateCups;
using report_test::Station;
using testing_support::readFile;

namespace {

namespace fs = std::filesystem;

// One private CUPS scheduler serves the whole suite. Its queues are biuro, added with true and
// reached as printer 0 below, and magazyn, reached as printer 2.
class WinDelivery : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    cups = new PrivateCups();
    cups->addQueue("biuro", true);
    cups->addQueue("magazyn");
  }
  static void TearDownTestSuite() {
    delete cups;
    cups = nullptr;
  }
  static PrivateCups* cups;
};
PrivateCups* WinDelivery::cups = nullptr;

// A page destination for port WIN. printer 0 goes to the queue added with true, and orientation '
// ' gives portrait pages in these tests.
report::PageDestination win(int printer = 0, char orientation = ' ', int copies = 1) {
  report::PageDestination d;
  d.port = "WIN";
  d.printer = printer;
  d.orientation = orientation;
  d.copies = copies;
  return d;
}

TEST_F(WinDelivery, PrintersAreTheSchedulersQueues) {
  report::TPageScript ps;
  ASSERT_EQ(report::PSINIT(ps), 0);
  // The queues are listed in the order they were added to the scheduler.
  EXPECT_EQ(report::PSGETPRINTERS(ps), (std::vector<std::string>{"biuro", "magazyn"}));
}

TEST_F(WinDelivery, DefaultPrinterGetsThePdfWithItsPagesOrientationAndCopies) {
  Station s("");
  report::TPageScript ps;
  // With orientation 'E' the page is A4 in points with width and height swapped, and 2 copies are
  // recorded beside the job.
  ASSERT_TRUE(report_test::deliver(s, ps, report_test::goldenReport(), win(0, 'E', 2)));
  // The tone shows up only after a successful delivery, and the raw report file is removed only
  // then.
  EXPECT_NE(s.framesFile().find("--- tone 880 Hz, 0.5 ticks ---"), std::string::npos);
  EXPECT_FALSE(fs::exists(s.file("PLIK.TXT")));

  ASSERT_TRUE(cups->waitForOutput("biuro"));
  const std::string job = cups->outputFile("biuro");
  EXPECT_EQ(readFile(job).substr(0, 5), "%PDF-");
  EXPECT_EQ(report_test::pdfPages(job), 3);
  EXPECT_EQ(report_test::pdfPageSize(job).substr(0, 16), "841.89 x 595.276");
  EXPECT_EQ(readFile(job + ".copies"), "2\n");
  EXPECT_TRUE(report_test::hasTextLine(report_test::pdfLines(job), "ZAŻÓŁĆ GĘŚLĄ JAŹŃ", "Łódź"));
}

TEST_F(WinDelivery, PrinterNumberPicksTheQueue) {
  Station s("");
  report::TPageScript ps;
  // Printer 2 is magazyn, and the default orientation keeps the page portrait.
  ASSERT_TRUE(report_test::deliver(s, ps, report_test::goldenReport(), win(2)));
  ASSERT_TRUE(cups->waitForOutput("magazyn"));
  EXPECT_EQ(report_test::pdfPages(cups->outputFile("magazyn")), 3);
  EXPECT_EQ(report_test::pdfPageSize(cups->outputFile("magazyn")).substr(0, 16), "595.276 x 841.89");
}

TEST_F(WinDelivery, AMissingPrinterNumberFailsAndKeepsTheReport) {
  Station s("{Enter}");
  report::TPageScript ps;
  // Printer 7 matches no queue, so delivery fails after the Enter dismisses its message.
  EXPECT_FALSE(report_test::deliver(s, ps, report_test::goldenReport(), win(7)));
  const auto frames = s.frames();
  ASSERT_FALSE(frames.empty());
  EXPECT_NE(frames[0].find("Błąd wydruku - PScript !"), std::string::npos) << frames[0];
  // A failed delivery keeps the raw report in the station directory.
  EXPECT_TRUE(fs::exists(s.file("PLIK.TXT")));
}

TEST(WinDeliveryWithoutScheduler, FailsWithTheMessageAndKeepsTheReport) {
  // CUPS_SERVER points at a socket that does not exist in an empty directory, so no scheduler
  // answers. It is unset right after the delivery, before any ASSERT can leave the test early.
  testing_support::TempDir nowhere;
  ::setenv("CUPS_SERVER", nowhere.file("no.sock").c_str(), 1);
  Station s("{Enter}");
  report::TPageScript ps;
  const bool printed = report_test::deliver(s, ps, report_test::goldenReport(), win());
  ::unsetenv("CUPS_SERVER");
  EXPECT_FALSE(printed);
  const auto frames = s.frames();
  ASSERT_FALSE(frames.empty());
  EXPECT_NE(frames[0].find("Błąd wydruku - PScript !"), std::string::npos) << frames[0];
  EXPECT_TRUE(fs::exists(s.file("PLIK.TXT")));
  // No success tone on failure.
  EXPECT_EQ(s.framesFile().find("tone 880 Hz, 0.5"), std::string::npos);
}

}  // namespace
