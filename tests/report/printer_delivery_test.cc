// Reports delivered to printer ports through a private CUPS scheduler: raw
// jobs reach the queue byte for byte, the mapping of ports to queues and
// devices, and the failures that leave the raw report in place.
#include <gtest/gtest.h>

#include "private_cups.h"
#include "report/system_printer.h"
#include "report/wydruk.h"
#include "report_fixture.h"

namespace report_test {
namespace {

using namespace storage::literals;

class PrinterDelivery : public ReportFixture {
 protected:
  // The mapping is exported before start, and setenv overwrites any earlier value. Five data rows
  // in frame 1 go to the given port, and DANE is left open at its top.
  void install(const std::string& port, const std::string& mapping, const std::string& keys = "") {
    setenv("POBRANIE_PRINTERS", mapping.c_str(), 1);
    start(keys);
    writeEdit({{"T1", 1, 0, 0, "NAZWA", "XXXXXXXXXXXX", "Nazwa"}, {"T1", 2, 0, 0, "KWOTA", "@E 999,999.99", "Kwota"}});
    writeData(5);
    VariantRow v;
    v.port = port;
    v.frame = 1;
    writeVariants({v});
    open("DANE");
    rt().workspace.current()->goTop();
  }
  // Clears the mapping so it does not leak into the next test.
  void TearDown() override {
    unsetenv("POBRANIE_PRINTERS");
    ReportFixture::TearDown();
  }
  // Prints set T1, view V1 with variant 1 in mode 0; the returned delivered flag tells whether the
  // report reached its destination.
  report::WydrukResult print() {
    report::WydrukRequest q;
    q.set = "T1";
    q.view = "V1";
    q.variant = 1;
    q.title = "Wydruk";
    q.mode = 0;
    return report::WYDRUK(c(), rt(), q, true, false);
  }
};

struct RouteCase {
  const char* name;
  const char* port;
  const char* mapping;
  const char* queue;  // where the job must arrive
};

class PrinterRoute : public PrinterDelivery, public ::testing::WithParamInterface<RouteCase> {};

// biuro is created with true, and the unmapped-LPT1 case expects its job there, so biuro acts as
// the default queue.
TEST_P(PrinterRoute, TheRawReportArrivesUnchanged) {
  PrivateCups cups;
  cups.addQueue("biuro", true);
  cups.addQueue("magazyn");
  const RouteCase& k = GetParam();
  install(k.port, k.mapping);
  const auto r = print();
  EXPECT_TRUE(r.delivered) << allFrames() << cups.errorLog();
  // PLIK.TXT is the raw report, and the queue must receive exactly these bytes.
  const std::string raw = stationFile("PLIK.TXT");
  ASSERT_FALSE(raw.empty());
  EXPECT_EQ(cups.printed(k.queue), raw) << cups.errorLog();
  // Printer codes went through untouched.
  EXPECT_EQ(raw.rfind("\x1b@", 0), 0u);
}

// The cases cover a mapped port, an unmapped LPT1 going to the default queue, a lowercase mapping
// key, and a network path matched regardless of case.
INSTANTIATE_TEST_SUITE_P(Mapping, PrinterRoute,
                         ::testing::Values(RouteCase{"MappedPort", "LPT2", "LPT1=biuro;LPT2=magazyn", "magazyn"},
                                           RouteCase{"UnmappedLpt1GoesToTheDefault", "LPT1", "", "biuro"},
                                           RouteCase{"PortNamesIgnoreCase", "LPT3", "lpt3=magazyn", "magazyn"},
                                           RouteCase{"NetworkPrinterPath", "\\\\SERWER\\HP", "\\\\serwer\\hp=magazyn",
                                                     "magazyn"}),
                         [](const auto& info) { return std::string(info.param.name); });

// When scheduler is false, no PrivateCups runs and CUPS_SERVER names a socket that does not exist.
struct FailCase {
  const char* name;
  const char* port;
  const char* mapping;
  bool scheduler;
};

class PrinterFailure : public PrinterDelivery, public ::testing::WithParamInterface<FailCase> {};

TEST_P(PrinterFailure, SaysToCheckThePortAndKeepsTheRawReport) {
  const FailCase& k = GetParam();
  std::unique_ptr<PrivateCups> cups;
  if (k.scheduler) {
    cups = std::make_unique<PrivateCups>();
    cups->addQueue("biuro", true);
  } else {
    setenv("CUPS_SERVER", (dir_.path() + "/no-such.sock").c_str(), 1);
  }
  install(k.port, k.mapping, "{Enter}");
  const auto r = print();
  // The variable is removed as soon as printing ends, so the checks that follow run without it.
  if (!k.scheduler) unsetenv("CUPS_SERVER");
  EXPECT_FALSE(r.delivered);
  // The expected text is built as a code page 852 literal and converted to UTF-8 for comparison
  // with the frames, and the port name is appended to it.
  EXPECT_NE(
      allFrames().find(storage::cp852::toUtf8("Sprawdź czy skonfigurowane jest drukowanie do portu "_cp) + k.port),
      std::string::npos)
      << allFrames();
  // "Pozycja 5" is the last data row, so the full raw report is still there after the failure.
  EXPECT_NE(stationFile("PLIK.TXT").find("Pozycja 5"), std::string::npos);
}

// The failures are a mapping to a missing queue, no reachable scheduler, an unmapped LPT2 (only
// LPT1 falls back to the default queue), and a mapped device path that does not exist.
INSTANTIATE_TEST_SUITE_P(Cases, PrinterFailure,
                         ::testing::Values(FailCase{"NoSuchQueue", "LPT2", "LPT2=nieistnieje", true},
                                           FailCase{"NoScheduler", "LPT1", "LPT1=biuro", false},
                                           FailCase{"UnmappedLpt2", "LPT2", "", true},
                                           FailCase{"MissingDevice", "LPT1", "LPT1=/nonexistent/lp0", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrinterDelivery, ADevicePathIsWrittenDirectly) {
  const std::string device = dir_.file("lp0");
  testing_support::writeFile(device, "");
  // A mapping value that is an existing file path is written directly instead of going to a queue.
  install("LPT1", "LPT1=" + device);
  EXPECT_TRUE(print().delivered) << allFrames();
  EXPECT_EQ(testing_support::readFile(device), stationFile("PLIK.TXT"));
}

TEST(PrinterTargets, MappingEntries) {
  using K = report::PrinterTarget::Kind;
  // Entries are separated by ';', and the space after one is tolerated. The entry "broken" has no
  // '=' and does not stop the others from resolving.
  const std::string m = "LPT1=office; LPT2=/dev/usb/lp0;\\\\SERWER\\HP=hp;broken";
  EXPECT_EQ(report::printerTargetFor("lpt1", m).kind, K::Queue);
  EXPECT_EQ(report::printerTargetFor("lpt1", m).name, "office");
  EXPECT_EQ(report::printerTargetFor("LPT2", m).kind, K::Device);
  EXPECT_EQ(report::printerTargetFor("\\\\serwer\\hp", m).name, "hp");
  // With an empty mapping, LPT1 still resolves to the default queue, whereas LPT3 (absent from m)
  // resolves to None.
  EXPECT_EQ(report::printerTargetFor("LPT1", "").kind, K::DefaultQueue);
  EXPECT_EQ(report::printerTargetFor("LPT3", m).kind, K::None);
}

}  // namespace
}  // namespace report_test
