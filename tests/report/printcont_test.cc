// PRINTCONT writes on the printer where it stands without moving the
// printer's logical row and column: printer codes sent in the middle of a
// line leave the layout of what follows as it was.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "../console/headless_console.h"
#include "report/print_device.h"
#include "report/report_functions.h"
#include "report/report_state.h"
#include "storage/expr/evaluator.h"

namespace {

TEST(Printcont, TextGoesOutButTheLogicalPositionStays) {
  testing_support::HeadlessConsole hc("");
  storage::Runtime rt{storage::DriveMap{}};
  report::registerReportFunctions(hc.console, rt);
  const std::string path = hc.dir.file("printer.prn");
  {
    report::PrintDevice device(path);
    report::reportState(rt).device = &device;
    auto eval = [&rt](const char* text) { return storage::expr::evaluate(rt, text); };
    eval("DEVPOS(1, 2)");
    eval("PRINTCONT(CHR(27) + 'E')");
    EXPECT_EQ(eval("PROW()").num(), 1);
    EXPECT_EQ(eval("PCOL()").num(), 2);
    eval("DEVOUT('X')");
    eval("DEVPOS(1, 6)");
    eval("DEVOUT('Y')");
    EXPECT_EQ(eval("PCOL()").num(), 7);
    report::reportState(rt).device = nullptr;
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  EXPECT_EQ(s.str(),
            "\r\n  \x1b"
            "EX   Y");
}

TEST(Printcont, WithoutAPrinterNothingHappens) {
  testing_support::HeadlessConsole hc("");
  storage::Runtime rt{storage::DriveMap{}};
  report::registerReportFunctions(hc.console, rt);
  EXPECT_TRUE(storage::expr::evaluate(rt, "PRINTCONT('ABC')").isNil());
}

}  // namespace
