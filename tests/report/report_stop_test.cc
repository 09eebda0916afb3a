// The ways a report stops before its end: Esc between rows, Esc at the
// "prepare the printer" message of single sheets, and a header or footer
// callback that fails. Each leaves nothing delivered and the caller's table
// and record as they were.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "console/backend.h"
#include "console/keys.h"
#include "report/report_state.h"
#include "report/wydruk.h"
#include "report_fixture.h"

namespace report_test {
namespace {

using namespace storage::literals;

class ReportStop : public ReportFixture {
 protected:
  void install(const std::string& keys, int rows, const VariantRow& v, const std::string& firstColumn = "NAZWA") {
    start(keys);
    writeEdit({{"T1", 1, 0, 0, firstColumn, std::string(12, 'X'), "Nazwa"},
               {"T1", 2, 0, 0, "KWOTA", "@E 999,999.99", "Kwota"}});
    writeData(rows);
    writeVariants({v});
    open("DANE");
    rt().workspace.current()->goTo(1);
  }
  report::WydrukRequest request(int mode = 0) {
    report::WydrukRequest q;
    q.set = "T1";
    q.view = "V1";
    q.variant = 1;
    q.title = "Zestawienie";
    q.mode = mode;
    return q;
  }
  // The caller's table is still selected, on its record, and no printer is
  // left for callbacks.
  void expectCallerRestored(std::uint32_t recno) {
    ASSERT_NE(rt().workspace.current(), nullptr);
    EXPECT_EQ(rt().workspace.current()->alias(), "DANE");
    EXPECT_EQ(rt().workspace.current()->recno(), recno);
    EXPECT_EQ(report::reportState(rt()).device, nullptr);
  }
};

TEST_F(ReportStop, EscBetweenRowsStopsThePrint) {
  VariantRow v;
  install("", 60, v, "POWOLI(NAZWA)");
  // Every row takes a while to print; the operator presses Esc while the
  // fifth row is printed.
  int calls = 0;
  rt().functions.add(
      "POWOLI",
      [this, &calls](storage::Runtime&, storage::Args a) {
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        if (++calls == 5) c().pushKey(console::key::Esc);
        return a[0];
      },
      1, 1);
  const auto r = report::WYDRUK(c(), rt(), request(0), true, false);
  EXPECT_TRUE(r.aborted);
  EXPECT_FALSE(r.continueLoop);
  EXPECT_FALSE(r.delivered);
  // The key was taken by the stop, not left for the next read.
  EXPECT_EQ(c().typeAheadSize(), 0u);
  // Stopped: nothing reached the destination; the raw file holds the rows
  // printed before the stop, and not the end.
  EXPECT_FALSE(stationHas("WYN.prn"));
  const std::string raw = stationFile("PLIK.TXT");
  EXPECT_NE(raw.find("Pozycja 5 "), std::string::npos);
  EXPECT_EQ(raw.find("Pozycja 60 "), std::string::npos);
  EXPECT_EQ(raw.find("- koniec -"), std::string::npos);
  expectCallerRestored(1);
}

TEST_F(ReportStop, WithoutEscEveryRowPrints) {
  VariantRow v;
  install("", 60, v);
  const auto r = report::WYDRUK(c(), rt(), request(0), true, false);
  EXPECT_FALSE(r.aborted);
  EXPECT_NE(stationFile("WYN.prn").find("Pozycja 60 "), std::string::npos);
}

struct SheetCase {
  const char* name;
  int rows;
  const char* keys;
  std::vector<std::string> messages;  // in the order shown
  bool delivered;
};

class SingleSheets : public ReportStop, public ::testing::WithParamInterface<SheetCase> {};

TEST_P(SingleSheets, AskToPrepareThePrinterForEachPage) {
  const SheetCase& k = GetParam();
  const std::string device = dir_.file("lp0");
  testing_support::writeFile(device, "");
  setenv("POBRANIE_PRINTERS", ("LPT1=" + device).c_str(), 1);
  VariantRow v;
  v.port = "LPT1";
  v.continuous = "N";
  v.length = 30;
  install(k.keys, k.rows, v);
  const auto r = report::WYDRUK(c(), rt(), request(0), true, false);
  unsetenv("POBRANIE_PRINTERS");
  EXPECT_EQ(r.delivered, k.delivered) << allFrames();
  EXPECT_EQ(r.aborted, !k.delivered);
  const std::string frames = allFrames();
  std::size_t at = 0;
  for (const std::string& m : k.messages) {
    at = frames.find(m, at);
    EXPECT_NE(at, std::string::npos) << m << "\n" << frames;
    if (at == std::string::npos) break;
    ++at;
  }
  if (k.delivered) {
    EXPECT_EQ(testing_support::readFile(device), stationFile("PLIK.TXT"));
  } else {
    EXPECT_EQ(testing_support::readFile(device), "");
  }
  expectCallerRestored(1);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, SingleSheets,
    ::testing::Values(SheetCase{"OnePage", 5, "{Enter}", {"Przygotuj drukarkę !"}, true},
                      SheetCase{"TwoPages",
                                40,
                                "{Enter}{Enter}",
                                {"Strona nr  1    Przygotuj drukarkę !", "Strona nr  2    Przygotuj drukarkę !"},
                                true},
                      SheetCase{"EscBeforeTheSecondPage",
                                40,
                                "{Enter}{Esc}",
                                {"Strona nr  1    Przygotuj drukarkę !", "Strona nr  2    Przygotuj drukarkę !"},
                                false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReportStop, ContinuousPaperIsNotAskedFor) {
  const std::string device = dir_.file("lp0");
  testing_support::writeFile(device, "");
  setenv("POBRANIE_PRINTERS", ("LPT1=" + device).c_str(), 1);
  VariantRow v;
  v.port = "LPT1";
  v.length = 30;
  install("", 40, v);
  const auto r = report::WYDRUK(c(), rt(), request(0), true, false);
  unsetenv("POBRANIE_PRINTERS");
  EXPECT_TRUE(r.delivered);
  EXPECT_EQ(allFrames().find("Przygotuj"), std::string::npos);
}

struct CallbackCase {
  const char* name;
  bool header;  // else the footer fails
};

class FailingCallback : public ReportStop, public ::testing::WithParamInterface<CallbackCase> {};

TEST_P(FailingCallback, ReachesTheErrorHandlerAndThePrintEndsCleanly) {
  VariantRow v;
  // Quit at the error alert.
  install("{Enter}", 5, v);
  rt().workspace.current()->goTo(2);
  report::WydrukRequest q = request(0);
  const storage::Value failing = storage::Value::character("DEVOUT(NIEMA_TAKIEJ + 1)");
  if (GetParam().header)
    q.header = failing;
  else
    q.footer = failing;
  bool quit = false;
  try {
    report::WYDRUK(c(), rt(), q, true, false);
  } catch (const console::ProgramExit&) {
    quit = true;
  }
  EXPECT_TRUE(quit);
  // The alert of the error handler was shown, naming the variable.
  EXPECT_NE(allFrames().find("NIEMA_TAKIEJ"), std::string::npos) << allFrames();
  EXPECT_NE(allFrames().find("Quit"), std::string::npos);
  // Nothing delivered; the raw file was closed (it can be replaced) and the
  // caller's table and record are back.
  EXPECT_FALSE(stationHas("WYN.prn"));
  expectCallerRestored(2);
  testing_support::writeFile(dir_.file("ST/PLIK.TXT"), "");
}

INSTANTIATE_TEST_SUITE_P(Callbacks, FailingCallback,
                         ::testing::Values(CallbackCase{"Header", true}, CallbackCase{"Footer", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace report_test
