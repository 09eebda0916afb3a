// Index order functions of expressions: DBSEEK, DBSETORDER, INDEXORD,
// INDEXKEY/ORDKEY, ORDFOR, ORDNAME, ORDSETFOCUS, DBSETINDEX, DBCLEARINDEX.
#include <gtest/gtest.h>

#include "../table_helpers.h"
#include "expr_cases.h"
#include "storage/expr/evaluator.h"
#include "support/temp_dir.h"

using expr_test::expectValues;
using namespace table_test;

namespace {

// Three records are written to T.DBF, which is then opened, and three indexes are created; KWOTA's
// condition leaves out the record whose KWOTA is 12. Clearing the orders before the three
// openIndex calls makes the order list exactly IMIE as order 1, KWOTA as 2 and DATA as 3.
class OrderFunctions : public testing::Test {
 protected:
  OrderFunctions() {
    writeTable(table, {{"NAZWA", 'C', 6, 0}, {"KWOTA", 'N', 6, 2}, {"DATA", 'D', 8, 0}},
               {{text("GAMMA"), num(-3.5), Value::date(storage::Date::fromYmd(2024, 3, 1))},
                {text("ALFA"), num(12), Value::date(storage::Date::fromYmd(2024, 1, 9))},
                {text("BETA"), num(7.25), Value::date(storage::Date::fromYmd(2023, 12, 31))}});
    EXPECT_EQ(rt.workspace.use(table, storage::OpenOptions{true, false}), storage::OpenStatus::Ok);
    rt.workspace.createIndex(dir.file("IMIE"), "NAZWA");
    rt.workspace.createIndex(dir.file("KWOTA"), "KWOTA", "KWOTA <> 12");
    rt.workspace.createIndex(dir.file("DATA"), "DATA");
    rt.workspace.current()->clearOrders();
    rt.workspace.openIndex(dir.file("IMIE"));
    rt.workspace.openIndex(dir.file("KWOTA"));
    rt.workspace.openIndex(dir.file("DATA"));
  }
  testing_support::TempDir dir;
  std::string table = dir.file("T.DBF");
  storage::Runtime rt{storage::DriveMap{}};
};

}  // namespace

// The cases share one area and run in order. DBSEEK('BE') finds BETA at record 3, and a failed
// seek leaves EOF. A seek with .T. still returns false but stops on the next key, GAMMA.
// ORDSETFOCUS returns the name of the order it replaces. DBSEEK(12) fails because ALFA is not in
// the KWOTA order.
TEST_F(OrderFunctions, SeekAndOrdersFromExpressions) {
  expectValues(rt, {
                       {"INDEXORD()", "N 1"},
                       {"ORDCOUNT()", "N 3"},
                       {"INDEXKEY(0)", "C NAZWA"},
                       {"INDEXKEY(2)", "C KWOTA"},
                       {"ORDKEY('data')", "C DATA"},
                       {"INDEXKEY(7)", "C "},
                       {"ORDFOR(2)", "C KWOTA <> 12"},
                       {"ORDNAME(3)", "C DATA"},
                       {"DBSEEK('BE')", "L T"},
                       {"RECNO()", "N 3"},
                       {"FOUND()", "L T"},
                       {"DBSEEK('BX')", "L F"},
                       {"EOF()", "L T"},
                       {"DBSEEK('BX', .T.)", "L F"},
                       {"NAZWA", "C GAMMA "},
                       {"ORDSETFOCUS(2)", "C IMIE"},
                       {"INDEXORD()", "N 2"},
                       {"DBSEEK(-3.5)", "L T"},
                       {"RECNO()", "N 1"},
                       {"DBSEEK(12)", "L F"},  // left out by the condition
                       {"DBSETORDER(3)", "U NIL"},
                       {"DBSEEK(STOD('20240109'))", "L T"},
                       {"RECNO()", "N 2"},
                       {"ORDSETFOCUS('IMIE')", "C DATA"},
                       {"INDEXORD()", "N 1"},
                       {"DBCLEARINDEX()", "U NIL"},
                       {"ORDCOUNT()", "N 0"},
                       {"INDEXKEY(0)", "C "},
                   });
}

// Order 0 leaves no index controlling the area, and DBSEEK then raises.
TEST_F(OrderFunctions, SeekWithoutAnOrderIsAnError) {
  rt.workspace.current()->setOrder(0);
  EXPECT_THROW(storage::expr::evaluate(rt, "DBSEEK('A')"), storage::Error);
}

// After DBCLEARINDEX, DBSETINDEX opens only the KWOTA file, so it is the single order. Its
// condition still leaves ALFA out, and the seek for 7.25 finds BETA.
TEST_F(OrderFunctions, SetIndexAndReindexFromExpressions) {
  expectValues(rt, {
                       {"DBCLEARINDEX()", "U NIL"},
                       {"DBSETINDEX('" + dir.file("KWOTA") + "')", "U NIL"},
                       {"ORDCOUNT()", "N 1"},
                       {"DBREINDEX()", "U NIL"},
                       {"DBSEEK(7.25)", "L T"},
                       {"NAZWA", "C BETA  "},
                   });
}
