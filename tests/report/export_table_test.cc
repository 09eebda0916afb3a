// DO_DBF: the export table's field rules and contents, read back by the
// independent reader python3-dbfread.
#include <gtest/gtest.h>

#include "report/export_table.h"
#include "report_fixture.h"
#include "storage/expr/evaluator.h"
#include "support/python_peer.h"

namespace report_test {
namespace {

// Writes a five-column view T1 over DANE and opens it, so each test only chooses the keys typed at
// the prompts and the number of rows.
class ExportTable : public ReportFixture {
 protected:
  void install(const std::string& keys, int rows) {
    start(keys);
    // The columns mix a function, a bare field and three expressions; a ";" in a header splits it
    // over lines.
    writeEdit({{"T1", 1, 0, 0, "LPORZ()", "9999", "Lp."},
               {"T1", 2, 0, 0, "NAZWA", "XXXXXXXXXXXX", "Nazwa"},
               {"T1", 3, 0, 0, "KWOTA*2", "@E 999,999.99", "Warto\x98\x86;brutto"},
               {"T1", 4, 0, 0, "DATA+1", "", "Termin"},
               {"T1", 5, 0, 0, "ILOSC*3", "99999", "Razy;trzy"}});
    writeData(rows);
    open("DANE");
  }
};

TEST_F(ExportTable, FieldsFollowTheRulesAndThePeerReadsTheRows) {
  install("EKS{Enter}", 3);
  // Called here through the expression evaluator; the other tests call report::DO_DBF directly.
  storage::expr::evaluate(rt(), "DO_DBF('T1', 'V1')");
  ASSERT_TRUE(stationHas("_EKS.dbf")) << allFrames();
  const auto out = testing_support::runPythonPeer("read_dbfread.py", {dir_.file("ST/_EKS.dbf")});
  const auto& fields = out["fields"];
  struct Expected {
    const char* name;
    const char* type;
    int length, decimals;
  };
  // Polish letters of headers become plain letters in field names.
  const Expected expected[] = {{"LP_", "N", 5, 0},
                               {"NAZWA", "C", 12, 0},
                               {"N3_WARTOSC", "N", 15, 4},
                               {"D4_TERMIN", "D", 8, 0},
                               {"T5_RAZYTRZ", "C", 5, 0}};
  ASSERT_EQ(fields.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(fields[i]["name"].string(), expected[i].name);
    EXPECT_EQ(fields[i]["type"].string(), expected[i].type);
    EXPECT_EQ(fields[i]["length"].number(), expected[i].length) << expected[i].name;
    EXPECT_EQ(fields[i]["decimals"].number(), expected[i].decimals) << expected[i].name;
  }
  const auto& rows = out["live"];
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1]["LP_"].number(), 2);
  EXPECT_EQ(rows[1]["NAZWA"].string(), "Pozycja 2");
  // The value comes from the expression KWOTA*2, so the second row's KWOTA is 20.5.
  EXPECT_DOUBLE_EQ(rows[1]["N3_WARTOSC"].number(), 41.0);
  EXPECT_EQ(rows[0]["D4_TERMIN"].string(), "2024-05-03");
  // A number into a text field: 17 places with 3 decimals, trimmed.
  EXPECT_EQ(rows[2]["T5_RAZYTRZ"].string(), "9.000");
}

TEST_F(ExportTable, EscAtTheNameWritesNothing) {
  install("{Esc}", 2);
  report::DO_DBF(c(), rt(), "T1", "V1");
  // Nothing under the empty name is written.
  EXPECT_FALSE(stationHas("_.dbf"));
  EXPECT_NE(allFrames().find("Nazwa pliku :"), std::string::npos);
}

// With no rows the name prompt is never shown, and the station directory stays empty.
TEST_F(ExportTable, AnEmptyTableAsksNothingAndCreatesNothing) {
  install("", 0);
  report::DO_DBF(c(), rt(), "T1", "V1");
  EXPECT_EQ(allFrames().find("Nazwa pliku :"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_empty(dir_.file("ST")));
}

TEST_F(ExportTable, AnExistingTableIsReplacedOnlyWhenConfirmed) {
  // The keys give EKS, then N to refuse replacing the existing table, then INNY as a new name.
  install("EKS{Enter}NINNY{Enter}", 2);
  testing_support::writeFile(dir_.file("ST/_EKS.dbf"), "zajete");
  report::DO_DBF(c(), rt(), "T1", "V1");
  EXPECT_EQ(stationFile("_EKS.dbf"), "zajete");
  EXPECT_TRUE(stationHas("_INNY.dbf"));
  EXPECT_NE(allFrames().find("Plik o takiej nazwie"), std::string::npos);
}

// A column that is a bare source field copies that field's type and length; a source field with no
// column (INNE) gives no export field.
TEST(ExportFields, ASourceFieldKeepsItsDefinition) {
  storage::Runtime rt{storage::DriveMap{}};
  std::vector<report::ReportColumn> cols = {report::makeColumn(rt, 1, "NR_KON", "XXXXX", "Nr")};
  const auto fields = report::exportFields(cols, {{"NR_KON", 'C', 5, 0}, {"INNE", 'N', 3, 0}});
  ASSERT_EQ(fields.size(), 1u);
  EXPECT_EQ(fields[0].name, "NR_KON");
  EXPECT_EQ(fields[0].type, 'C');
  EXPECT_EQ(fields[0].length, 5);
}

}  // namespace
}  // namespace report_test
