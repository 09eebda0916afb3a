// The document print log WYDRUKI: which copy of a document a print is
// (NR_WYDRUKU, appending an entry), the number without writing
// (WYDRUK_NR), the conditions under which the log is used, and the copy
// number a report's header prints. The log is read back by dbfread.
#include <gtest/gtest.h>

#include "report/wydruk.h"
#include "report_fixture.h"
#include "storage/expr/evaluator.h"
#include "support/python_peer.h"

namespace report_test {
namespace {

// Each test gets a fresh station, so the WYDRUKI log starts empty.
class PrintLog : public ReportFixture {
 protected:
  // With withIndex, the WYDRUK_D index on DOKUMENT is built and the table is closed again. The
  // NoIndexFile case passes false to show that the functions do nothing without the index.
  void install(bool withIndex = true) {
    start("");
    rt().workspace.create("WYDRUKI", {{"DOKUMENT", 'C', 20, 0},
                                      {"DATA", 'D', 8, 0},
                                      {"GODZINA", 'C', 8, 0},
                                      {"OPERATOR", 'C', 10, 0},
                                      {"WYDRUK", 'N', 3, 0}});
    if (withIndex) {
      open("WYDRUKI");
      rt().workspace.createIndex("WYDRUK_D", "DOKUMENT");
      rt().workspace.close();
    }
  }
  // Sets the public _DRU_DOK that both print functions read, then evaluates the function with no
  // arguments and truncates the numeric result to int.
  int call(const std::string& function, const std::string& document) {
    rt().variables.setPublic("_DRU_DOK", storage::Value::character(document));
    return static_cast<int>(storage::expr::evaluate(rt(), function + "()").num());
  }
  // Reads the DBF with an independent Python reader; the tests use its "live" array of rows.
  testing_support::Json log() { return testing_support::runPythonPeer("read_dbfread.py", {path("WYDRUKI.DBF")}); }
};

struct Step {
  const char* function;
  const char* document;
  int number;
};

TEST_F(PrintLog, CopiesAreNumberedPerDocument) {
  install();
  // Traced against the expected rows: the first NR_WYDRUKU for a document answers 0 yet logs
  // WYDRUK 1. Each later one answers and logs the next number (2, then 3). WYDRUK_NR answers the
  // number the next NR_WYDRUKU would give, without logging anything.
  const Step steps[] = {
      {"WYDRUK_NR", "FV 1/2024", 0},                                  // never printed
      {"NR_WYDRUKU", "FV 1/2024", 0},                                 // the first print is copy 0 ...
      {"NR_WYDRUKU", "FV 2/2024", 0}, {"WYDRUK_NR", "FV 1/2024", 2},  // ... and becomes copy 1 once there is a second
      {"WYDRUK_NR", "FV 1/2024", 2},                                  // asking does not write
      {"NR_WYDRUKU", "FV 1/2024", 2}, {"NR_WYDRUKU", "FV 1/2024", 3}, {"NR_WYDRUKU", "FV 2/2024", 2},
  };
  // The streamed function and document name tell which step failed.
  for (const Step& s : steps) EXPECT_EQ(call(s.function, s.document), s.number) << s.function << " " << s.document;
  rt().workspace.closeAll();

  const auto out = log();
  const auto& rows = out["live"];
  const std::pair<const char*, int> expected[] = {
      {"FV 1/2024", 1}, {"FV 2/2024", 1}, {"FV 1/2024", 2}, {"FV 1/2024", 3}, {"FV 2/2024", 2}};
  ASSERT_EQ(rows.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(rows[i]["DOKUMENT"].string(), expected[i].first) << i;
    EXPECT_EQ(rows[i]["WYDRUK"].number(), expected[i].second) << i;
    // The test sets none of OPERATOR, DATA or GODZINA, so these fixed values come from the
    // fixture's session. Only the HH:MM part of GODZINA is compared.
    EXPECT_EQ(rows[i]["OPERATOR"].string(), "ABC");
    EXPECT_EQ(rows[i]["DATA"].string(), "2024-05-17");
    EXPECT_EQ(rows[i]["GODZINA"].string().substr(0, 5), "09:05");
  }
}

struct UnusedCase {
  const char* name;
  bool setDocument;
  const char* document;
  bool index;
};

class LogNotUsed : public PrintLog, public ::testing::WithParamInterface<UnusedCase> {};

// Both functions are called twice, so a second call must not start the numbering either; they
// answer 0 every time and the log stays empty.
TEST_P(LogNotUsed, AnswersZeroAndWritesNothing) {
  const UnusedCase& k = GetParam();
  install(k.index);
  if (k.setDocument) rt().variables.setPublic("_DRU_DOK", storage::Value::character(k.document));
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(storage::expr::evaluate(rt(), "NR_WYDRUKU()").num(), 0);
    EXPECT_EQ(storage::expr::evaluate(rt(), "WYDRUK_NR()").num(), 0);
  }
  rt().workspace.closeAll();
  EXPECT_EQ(log()["live"].size(), 0u);
}

// Covers a missing _DRU_DOK, one that holds only spaces, and a log table without its WYDRUK_D
// index.
INSTANTIATE_TEST_SUITE_P(Conditions, LogNotUsed,
                         ::testing::Values(UnusedCase{"NoDocumentVariable", false, "", true},
                                           UnusedCase{"BlankDocument", true, "   ", true},
                                           UnusedCase{"NoIndexFile", true, "FV 1/2024", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintLog, AReportsHeaderPrintsItsCopyNumber) {
  install();
  writeEdit({{"T1", 1, 0, 0, "NAZWA", std::string(12, 'X'), "Nazwa"}});
  writeData(2);
  writeVariants({VariantRow{}});
  rt().variables.setPublic("_DRU_DOK", storage::Value::character("FV 7/2024"));
  // The application's public; the header is measured before the number is
  // known.
  rt().variables.setPublic("_NR_WYDRUKU", storage::Value::number(0));
  report::WydrukRequest q;
  q.set = "T1";
  q.view = "V1";
  q.variant = 1;
  q.mode = 0;
  // The header moves down a row and prints "Egzemplarz " followed by _NR_WYDRUKU with its leading
  // spaces trimmed.
  q.header = storage::Value::character("DEVPOS(PROW()+1, 0), DEVOUT('Egzemplarz ' + LTRIM(STR(_NR_WYDRUKU)))");
  // Three prints of one document show 0, 2 and 3, the same sequence NR_WYDRUKU gives in the first
  // test, and leave three log entries.
  for (const char* copy : {"Egzemplarz 0", "Egzemplarz 2", "Egzemplarz 3"}) {
    // closeAll at the end of each round closes DANE, so it is opened again before each print.
    open("DANE");
    report::WYDRUK(c(), rt(), q, true, false);
    EXPECT_NE(stationFile("PLIK.TXT").find(copy), std::string::npos) << copy;
    rt().workspace.closeAll();
  }
  EXPECT_EQ(log()["live"].size(), 3u);
}

}  // namespace
}  // namespace report_test
