// Where a report and an export find their column definitions: in the
// directory EDITPATH names when EDIT.DBF is there, else in the current
// directory, as the browser finds them.
#include <gtest/gtest.h>

#include <filesystem>

#include "browse/browse_context.h"
#include "report/export_table.h"
#include "report/wydruk.h"
#include "report_fixture.h"
#include "storage/expr/evaluator.h"

namespace report_test {
namespace {

struct PathCase {
  const char* name;
  bool browser;          // the browser's routines (EDITPATH) are registered
  const char* editPath;  // what EDITPATH is given ("" leaves it unset)
  bool editThere;        // that directory holds an EDIT.DBF
  const char* header;    // the column head the report shows
  const char* field;     // the export's field, named after the column's value
};

class EditPath : public ReportFixture, public ::testing::WithParamInterface<PathCase> {};

TEST_P(EditPath, DecidesWhichEditGivesTheColumns) {
  const PathCase& k = GetParam();
  start("");
  writeEdit({{"T1", 1, 0, 0, "NAZWA", std::string(12, 'X'), "Biezacy"}});
  std::filesystem::create_directories(path("WSPOLNE"));
  if (k.editThere) writeEdit({{"T1", 1, 0, 0, "ILOSC", "99999", "Wspolny"}}, "WSPOLNE/EDIT");
  writeData(2);
  writeVariants({VariantRow{}});
  std::unique_ptr<browse::BrowseContext> browser;
  if (k.browser) browser = std::make_unique<browse::BrowseContext>(c(), rt());
  if (*k.editPath) storage::expr::evaluate(rt(), std::string("EDITPATH('") + k.editPath + "')");
  open("DANE");
  rt().workspace.current()->goTop();

  report::WydrukRequest q;
  q.set = "T1";
  q.view = "V1";
  q.variant = 1;
  q.mode = 0;
  ASSERT_TRUE(report::WYDRUK(c(), rt(), q, true, false).delivered) << allFrames();
  const std::string out = stationFile("WYN.prn");
  EXPECT_NE(out.find(k.header), std::string::npos) << out;
  // The prefix is left as it was.
  if (k.browser) EXPECT_EQ(storage::expr::evaluate(rt(), "EDITPATH()").text(), k.editPath);

  // The export takes the same column.
  rt().workspace.select("DANE");
  rt().workspace.current()->goTop();
  testing_support::HeadlessConsole names("EKS{Enter}");
  report::DO_DBF(names.console, rt(), "T1", "V1", {});
  ASSERT_TRUE(stationHas("_EKS.dbf")) << names.framesFile();
  const std::string head = stationFile("_EKS.dbf").substr(0, 64);
  EXPECT_NE(head.find(k.field), std::string::npos);
  EXPECT_EQ(head.find(std::string(k.field) == "NAZWA" ? "ILOSC" : "NAZWA"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Places, EditPath,
                         ::testing::Values(PathCase{"EditPathWithEdit", true, "WSPOLNE/", true, "Wspolny", "ILOSC"},
                                           PathCase{"EditPathWithoutEdit", true, "WSPOLNE/", false, "Biezacy", "NAZWA"},
                                           PathCase{"NoEditPathSet", true, "", true, "Biezacy", "NAZWA"},
                                           PathCase{"NoBrowser", false, "", true, "Biezacy", "NAZWA"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FunctionCase {
  const char* name;
  const char* keys;
  const char* call;
  bool accepted;
};

class PlikFunction : public ReportFixture, public ::testing::WithParamInterface<FunctionCase> {};

TEST_P(PlikFunction, ChecksTheDestinationFromAnExpression) {
  const FunctionCase& k = GetParam();
  start(k.keys);
  testing_support::writeFile(path("ST/STARY.prn"), "old");
  const storage::Value v = storage::expr::evaluate(rt(), k.call);
  ASSERT_TRUE(v.isLogical());
  EXPECT_EQ(v.logicalValue(), k.accepted) << allFrames();
}

INSTANTIATE_TEST_SUITE_P(Calls, PlikFunction,
                         ::testing::Values(FunctionCase{"Port", "", "PLIK('LPT1')", true},
                                           FunctionCase{"NewFile", "", "PLIK('nowy')", true},
                                           FunctionCase{"ScratchName", "", "PLIK('STOP')", false},
                                           FunctionCase{"LeavesTheDirectory", "", "PLIK('..\\X')", false},
                                           FunctionCase{"ExistingFileAppended", "D", "PLIK('STARY')", true},
                                           FunctionCase{"ExistingFileEsc", "{Esc}", "PLIK('STARY')", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace report_test
