// dbtool report: a table printed at once by an outside program run.
#include <gtest/gtest.h>

#include "report_fixture.h"
#include "support/program_run.h"

namespace report_test {
namespace {

using testing_support::shellQuoted;

// Runs the dbtool binary itself against the tables the fixture writes into its directory.
class DbtoolReport : public ReportFixture {
 protected:
  testing_support::Outcome run(const std::string& args) {
    // Every run gets a keys file holding a single Enter, which answers a prompt if one is shown.
    testing_support::writeFile(dir_.file("keys"), "{Enter}");
    // The shell first changes into the fixture directory, so the relative names "keys" and
    // "frames" and the table DANE resolve there; the test's own arguments follow the fixed
    // "report" ones.
    return testing_support::runProgram("cd " + shellQuoted(dir_.path()) + " && " + shellQuoted(DBTOOL_PATH),
                                       "--keys keys --frames frames report " + args, dir_.path());
  }
};

TEST_F(DbtoolReport, PrintsWithTheStationsVariant) {
  start("");
  writeEdit({{"T1", 1, 0, 0, "NAZWA", "XXXXXXXXXXXX", "Nazwa"}, {"T1", 2, 0, 0, "KWOTA", "@E 999,999.99", "Kwota"}});
  writeData(4);
  VariantRow v;
  v.port = "_LISTA";
  v.conversion = "LATWIN";
  writeVariants({v});
  rt().workspace.closeAll();
  // The view expression leaves out the KWOTA column, which is why its header "Kwota" must be
  // absent below.
  const auto r = run("DANE --set T1 --view 'V1|POLE<>\"KWOTA\"' --variant 1 --title 'Lista zakupów' --station ST");
  ASSERT_EQ(r.status, 0) << r.err << testing_support::readFile(dir_.file("frames"));
  // A "_" destination is plain text, here re-coded to Windows-1250, without
  // printer codes.
  const std::string text = stationFile("_LISTA.txt");
  EXPECT_NE(text.find("Lista zakup\xf3w"), std::string::npos) << text;
  EXPECT_NE(text.find("Pozycja 4"), std::string::npos);
  EXPECT_EQ(text.find("Kwota"), std::string::npos);
  // No escape byte may appear anywhere in the file.
  EXPECT_EQ(text.find('\x1b'), std::string::npos);
}

TEST_F(DbtoolReport, UsageErrorsExitWithTwo) {
  start("");
  // Without --set the command line is rejected.
  EXPECT_EQ(run("DANE --view V1").status, 2);
  // A variant that is not a number is rejected the same way.
  EXPECT_EQ(run("DANE --set T1 --view V1 --variant x").status, 2);
}

}  // namespace
}  // namespace report_test
