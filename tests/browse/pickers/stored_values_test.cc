// The routines around pickers as stored expressions call them: a name with
// a default extension, a value written to a file as text and read back by
// evaluating it, and a filter extended condition by condition.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "../../console/headless_console.h"
#include "browse/browse_context.h"
#include "storage/expr/evaluator.h"
#include "storage/runtime.h"

namespace {

using storage::Value;

// Evaluates the stored-expression routines ADJUSTNAME, ADJUSTTAB, ZAPISZTAB, CZYTAJTAB and
// ADDFILTER through storage::expr::evaluate, against a runtime with a BrowseContext built over it.
// Files go into the headless console's temp directory and are read back as raw bytes. The exact
// text written is checked as well as the value evaluated from it.
class StoredValues : public ::testing::Test {
 protected:
  Value eval(const std::string& text) { return storage::expr::evaluate(rt, text); }
  std::string file(const std::string& name) const { return hc.dir.path() + "/" + name; }
  // Binary mode keeps the bytes exactly as written; a missing file yields an empty string.
  static std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  testing_support::HeadlessConsole hc{""};
  storage::Runtime rt{storage::DriveMap{}};
  // Declared after hc and rt because members are built in declaration order and the context takes
  // both.
  browse::BrowseContext ctx{hc.console, rt};
};

struct NameCase {
  const char* call;
  const char* result;
};

TEST_F(StoredValues, AdjustnameAddsTheExtensionOnlyWhereItBelongs) {
  // An extension is added only to a name that has none; an empty extension or no second argument
  // leaves the name alone, and an empty name stays empty.
  const NameCase cases[] = {
      {"ADJUSTNAME('KON','DBF')", "KON.DBF"}, {"ADJUSTNAME('KON.DBF','NTX')", "KON.DBF"},
      {"ADJUSTNAME('KON','')", "KON"},        {"ADJUSTNAME('','DBF')", ""},
      {"ADJUSTNAME('KON')", "KON"},           {"ADJUSTNAME('F:\\DANE\\KON','DBF')", "F:\\DANE\\KON.DBF"},
  };
  for (const auto& c : cases) EXPECT_EQ(eval(c.call).text(), c.result) << c.call;
}

struct TabCase {
  const char* name;
  const char* value;     // expression of the value written
  const char* written;   // the file's content
  const char* readBack;  // expression (over X, the value read back) that must be true
};

TEST_F(StoredValues, AdjusttabThenCzytajtabGivesTheValueBack) {
  const TabCase cases[] = {
      {"Number", "12.5", "12.5", "VALTYPE(X) == 'N' .AND. X == 12.5"},
      {"NegativeWhole", "-3", "-3", "X == -3"},
      {"Text", "'ALA MA KOTA'", "\"ALA MA KOTA\"", "X == 'ALA MA KOTA'"},
      {"Date", "STOD('20261213')", "CTOD(\"13.12.26\")", "VALTYPE(X) == 'D' .AND. DTOS(X) == '20261213'"},
      {"True", ".T.", ".t.", "VALTYPE(X) == 'L' .AND. X"},
      {"False", ".F.", ".f.", "VALTYPE(X) == 'L' .AND. !X"},
      {"EmptyList", "{}", "{}", "VALTYPE(X) == 'A' .AND. LEN(X) == 0"},
      {"NestedList", "{1, {'A', .T.}, STOD('20261213'), 'B'}", "{1,{\"A\",.t.},CTOD(\"13.12.26\"),\"B\"}",
       "LEN(X) == 4 .AND. X[1] == 1 .AND. X[2][1] == 'A' .AND. X[2][2] .AND. DTOS(X[3]) == '20261213' .AND. X[4] == "
       "'B'"},
  };
  // For each value, ADJUSTTAB's text must equal what ZAPISZTAB writes, and CZYTAJTAB must rebuild
  // an equal value from that file.
  for (const auto& c : cases) {
    const std::string path = file(std::string(c.name) + ".TAB");
    EXPECT_EQ(eval(std::string("ADJUSTTAB(") + c.value + ")").text(), c.written) << c.name;
    ASSERT_TRUE(eval("ZAPISZTAB('" + path + "', " + c.value + ")").logicalValue()) << c.name;
    EXPECT_EQ(read(path), c.written) << c.name;
    // Stored as the public X because each readBack expression names the value that way.
    rt.variables.setPublic("X", eval("CZYTAJTAB('" + path + "')"));
    EXPECT_TRUE(eval(c.readBack).logicalValue()) << c.name << ": " << eval("ADJUSTTAB(X)").text();
  }
}

TEST_F(StoredValues, ValuesWithoutATextFormGiveNothing) {
  EXPECT_EQ(eval("ADJUSTTAB(NIL)").text(), "");
  EXPECT_EQ(eval("ADJUSTTAB({|| 1})").text(), "");
  const std::string path = file("NIC.TAB");
  ASSERT_TRUE(eval("ZAPISZTAB('" + path + "', NIL)").logicalValue());
  EXPECT_EQ(read(path), "");
  // An empty file reads back as NIL, closing the round trip for values with no text form.
  EXPECT_TRUE(eval("CZYTAJTAB('" + path + "')").isNil());
}

TEST_F(StoredValues, AddfilterJoinsConditionsAndAnEmptyResultClearsTheFilter) {
  rt.workspace.create(file("LICZBY"), {{"N", 'N', 3, 0}});
  rt.workspace.select(1);
  rt.workspace.use(file("LICZBY"), storage::OpenOptions{true, false});
  storage::WorkArea& a = *rt.workspace.current();
  for (int i = 1; i <= 10; ++i) {
    a.append();
    a.put("N", Value::number(i, 3, 0));
  }
  // Walks from the top to EOF with the filter in force, listing the N values it lets through.
  auto visible = [&] {
    std::string seen;
    for (a.goTop(); !a.eof(); a.skip(1)) seen += std::to_string(static_cast<int>(a.get("N").num())) + " ";
    return seen;
  };
  eval("ADDFILTER('N > 3')");
  EXPECT_EQ(a.filterText(), "N > 3");
  EXPECT_EQ(visible(), "4 5 6 7 8 9 10 ");
  eval("ADDFILTER('N < 6')");
  // Conditions are joined with .and. and no blanks around it.
  EXPECT_EQ(a.filterText(), "N > 3.and.N < 6");
  EXPECT_EQ(visible(), "4 5 ");
  // The second argument replaces the default .and.; the resulting filter keeps 4, 5 and 9.
  eval("ADDFILTER('N == 9', '.or.')");
  EXPECT_EQ(visible(), "4 5 9 ");
  a.clearFilter();
  // With the filter already cleared, adding an empty condition leaves no filter text and every
  // record visible.
  eval("ADDFILTER('')");
  EXPECT_EQ(a.filterText(), "");
  EXPECT_EQ(visible(), "1 2 3 4 5 6 7 8 9 10 ");
}

}  // namespace
