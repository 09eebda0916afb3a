// dbtool eval end to end: the program prints "TYPE value" of an expression,
// with a table open and positioned when asked.
#include <gtest/gtest.h>

#include "storage/runtime.h"
#include "support/temp_dir.h"

namespace {

// `args` is already shell quoted; `output` is stdout only.
struct EvalCase {
  std::string args;
  int status;
  std::string output;
};

TEST(DbtoolEval, PrintsTypeAndValue) {
  testing_support::TempDir dir;
  {
    // The table is built and filled in its own scope and closed before dbtool runs, so this
    // process holds no open on it.
    storage::Runtime rt;
    rt.workspace.create(dir.file("FAKT.DBF"), {{"NR_DOK", 'C', 4, 0}, {"KWOTA", 'N', 10, 2}});
    ASSERT_EQ(rt.workspace.use(dir.file("FAKT.DBF"), storage::OpenOptions{true, false}), storage::OpenStatus::Ok);
    for (const char* nr : {"A1", "B2"}) {
      ASSERT_TRUE(rt.workspace.current()->append());
      rt.workspace.current()->put("NR_DOK", storage::Value::character(nr));
      rt.workspace.current()->put("KWOTA", storage::Value::number(12.5));
    }
    rt.workspace.closeAll();
  }
  const std::string table = "--table " + dir.file("FAKT.DBF") + " ";
  // Record 9 does not exist in a two-record table, so status 1; a missing expression and --record
  // without --table are usage errors, status 2.
  const std::vector<EvalCase> cases = {
      {"'1 + 2'", 0, "N 3\n"},
      {"\"'a' + 'ż'\"", 0, "C aż\n"},
      {"'.T. .AND. 1 < 2'", 0, "L T\n"},
      {"'STOD(\"20240505\")'", 0, "D 20240505\n"},
      {"NIL", 0, "U NIL\n"},
      {"'{1, 2}'", 0, "A {2}\n"},
      {"'{|| 1}'", 0, "B {||...}\n"},
      {table + "'NR_DOK + str(KWOTA)'", 0, "C A1       12.50\n"},
      {table + "--record 2 'trim(NR_DOK) + \"/\" + str(RECNO(), 1)'", 0, "C B2/2\n"},
      {table + "--record 9 NR_DOK", 1, ""},
      {"'1 +'", 1, ""},
      {"NIEMA", 1, ""},
      {"", 2, ""},
      {"--record 1 '1'", 2, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("dbtool eval " + c.args);
    std::string out;
    // stderr is thrown away, so only the status and stdout are compared.
    int status = testing_support::runCommand(std::string(DBTOOL_PATH) + " eval " + c.args + " 2>/dev/null", &out);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(out, c.output);
  }
}

}  // namespace
