// PRINTERROR's printer-error boxes: a network printer that does not take
// the report shows "Błąd drukarki !" until it is ready or a key is
// pressed, then asks whether to go on; a parallel port gets its
// configuration message instead.
#include <gtest/gtest.h>

#include "../console/headless_console.h"
#include "report/printer_error.h"
#include "report/wydruk.h"
#include "report_fixture.h"

namespace report_test {
namespace {

const char* kError = "Błąd drukarki !";
const char* kRemove = "Usuń przyczynę błędu lub naciśnij klawisz.";
const char* kReady = "Drukarka jest sprawna !";
const char* kContinue = "Kontynuacja przerwanego wydruku ? (T/N)";

// How often each text was shown, frame by frame (a box counts once per
// stretch of frames it stays on).
int shown(const std::vector<std::string>& frames, const std::string& text) {
  int n = 0;
  bool on = false;
  for (const auto& f : frames) {
    const bool here = f.find(text) != std::string::npos;
    if (here && !on) ++n;
    on = here;
  }
  return n;
}

struct BoxCase {
  const char* name;
  const char* keys;
  std::vector<bool> readiness;  // answers of the printer, the last repeated
  std::vector<bool> sendings;   // results of sending again, in order
  bool printed;
  int errorBoxes, readyBoxes, resent;
};

class ErrorBoxes : public ::testing::TestWithParam<BoxCase> {};

TEST_P(ErrorBoxes, WaitAskAndSendAgain) {
  const BoxCase& k = GetParam();
  testing_support::HeadlessConsole hc(k.keys);
  std::size_t probes = 0, resent = 0;
  const bool printed = report::printerErrorBoxes(
      hc.console,
      [&] {
        const bool r = k.readiness[std::min(probes, k.readiness.size() - 1)];
        ++probes;
        return r;
      },
      [&] { return k.sendings[resent++]; });
  EXPECT_EQ(printed, k.printed);
  EXPECT_EQ(static_cast<int>(resent), k.resent);
  const auto frames = hc.frames();
  EXPECT_EQ(shown(frames, kError), k.errorBoxes) << hc.framesFile();
  EXPECT_EQ(shown(frames, kRemove), k.errorBoxes);
  EXPECT_EQ(shown(frames, kReady), k.readyBoxes) << hc.framesFile();
  EXPECT_EQ(shown(frames, kContinue), k.readyBoxes);
  // The box is centred: rows 10 to 13.
  for (const auto& f : frames) {
    if (f.find(kError) != std::string::npos) {
      EXPECT_NE(testing_support::HeadlessConsole::row(f, 11).find(kError), std::string::npos);
    }
  }
  // The screen is back as it was.
  EXPECT_EQ(hc.console.screen().rowBytes(11).find_first_not_of(' '), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorBoxes,
    ::testing::Values(BoxCase{"KeyWhileNotReady", "x", {false}, {}, false, 1, 0, 0},
                      BoxCase{"ReadyAndGoOn", "T", {true}, {true}, true, 1, 1, 1},
                      BoxCase{"SmallTGoesOnToo", "t", {true}, {true}, true, 1, 1, 1},
                      BoxCase{"ReadyButNo", "N", {true}, {}, false, 1, 1, 0},
                      BoxCase{"FailsAgainThenNo", "TN", {true}, {false}, false, 2, 2, 1},
                      BoxCase{"FailsAgainThenGoesThrough", "TT", {true}, {false, true}, true, 2, 2, 2},
                      BoxCase{"KeyBeforeThePrinterIsReady", "x", {false, false, true}, {}, false, 1, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

class PrinterError : public ReportFixture {
 protected:
  report::WydrukResult print(const std::string& port, const std::string& mapping, const std::string& keys) {
    setenv("POBRANIE_PRINTERS", mapping.c_str(), 1);
    start(keys);
    writeEdit({{"T1", 1, 0, 0, "NAZWA", std::string(12, 'X'), "Nazwa"}});
    writeData(3);
    VariantRow v;
    v.port = port;
    writeVariants({v});
    open("DANE");
    report::WydrukRequest q;
    q.set = "T1";
    q.view = "V1";
    q.variant = 1;
    q.mode = 0;
    const auto r = report::WYDRUK(c(), rt(), q, true, false);
    unsetenv("POBRANIE_PRINTERS");
    return r;
  }
};

TEST_F(PrinterError, ANetworkPrinterThatFailsShowsTheBoxesAndKeepsTheReport) {
  // /dev/full opens (the printer looks ready) but takes nothing.
  const auto r = print("\\\\SERWER\\HP", "\\\\SERWER\\HP=/dev/full", "TN");
  EXPECT_FALSE(r.delivered);
  const auto frames = hc_->frames();
  EXPECT_EQ(shown(frames, kError), 2) << allFrames();
  EXPECT_EQ(shown(frames, kContinue), 2) << allFrames();
  EXPECT_EQ(allFrames().find("Sprawdź czy skonfigurowane"), std::string::npos);
  EXPECT_NE(stationFile("PLIK.TXT").find("Pozycja 3"), std::string::npos);
}

TEST_F(PrinterError, ANetworkPrinterThatTakesTheReportShowsNoBox) {
  // The printer is a device file the mapping names.
  const std::string device = dir_.file("lp0");
  testing_support::writeFile(device, "");
  const auto r = print("\\\\SERWER\\HP", "\\\\SERWER\\HP=" + device, "");
  EXPECT_TRUE(r.delivered);
  EXPECT_EQ(allFrames().find(kError), std::string::npos);
  EXPECT_EQ(testing_support::readFile(device), stationFile("PLIK.TXT"));
}

TEST_F(PrinterError, AParallelPortGetsItsConfigurationMessage) {
  const auto r = print("LPT1", "LPT1=/dev/full", "{Enter}");
  EXPECT_FALSE(r.delivered);
  EXPECT_NE(allFrames().find("Sprawdź czy skonfigurowane jest drukowanie do portu LPT1"), std::string::npos)
      << allFrames();
  EXPECT_EQ(allFrames().find(kError), std::string::npos);
}

}  // namespace
}  // namespace report_test
