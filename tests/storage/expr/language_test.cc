/*
 * Checks the expression language through expectValues and expectErrors. Each takes the runtime and
 * a list of texts, paired with either the expected result or the expected GenCode. Expected
 * results are a type letter followed by the value as shown: N for a number, C for text, L for a
 * logical, D for a date, A with the element count, U for NIL and B for a block. The cases of one
 * list run in order against the same runtime, so a later case reads what an earlier assignment
 * left. The Language fixture fills the public variables N, S, D and ARR before each test.
 */
#include "expr_cases.h"

using expr_test::Case;
using expr_test::ErrorCase;
using expr_test::expectErrors;
using expr_test::expectValues;
using storage::GenCode;

namespace {

// gtest builds a new fixture for every TEST_F, so changes made by one test, such as setting exact
// or assigning into ARR, are not seen by the other tests.
class Language : public ::testing::Test {
 protected:
  Language() {
    rt.variables.setPublic("N", storage::Value::number(7));
    rt.variables.setPublic("S", storage::Value::character("abc"));
    rt.variables.setPublic("D", storage::Value::date(storage::Date::fromYmd(2024, 2, 28)));
    // ARR is made by evaluating an array literal, so it has three elements and the second is a
    // nested two-element array. ArraysAndIndexes relies on this shape, and so do the Bound errors
    // for ARR[0] and ARR[4].
    rt.variables.setPublic("ARR", storage::expr::evaluate(rt, "{10, {20, 30}, 'x'}"));
  }
  storage::Runtime rt;
};

// Text can be delimited by double quotes, single quotes or square brackets, and each form may hold
// the other quote marks inside it. Logical literals ignore case, and .y. counts as true. An array
// shows only its element count and a block only its type letter.
TEST_F(Language, Literals) {
  expectValues(rt, {
                       {"12", "N 12"},
                       {"0.23", "N 0.23"},
                       {".5", "N 0.5"},
                       {"\"ab'c\"", "C ab'c"},
                       {"'a\"b'", "C a\"b"},
                       {"[x'y\"z]", "C x'y\"z"},
                       {".T.", "L T"},
                       {".f.", "L F"},
                       {".y.", "L T"},
                       {"NIL", "U NIL"},
                       {"nil", "U NIL"},
                       {"{}", "A 0"},
                       {"{1, 'a', {2}}", "A 3"},
                       {"{|x| x}", "B"},
                       {"\"zażółć\"", "C zażółć"},
                   });
}

// A result shows two decimals when it comes from a division or a power, or when an operand has
// decimals; integer products and sums show none. For example, 2 ** 3 ** 2 is (2 ** 3) ** 2 = 8 **
// 2 = 64, shown as 64.00. The sign of % follows the dividend, so -7 % 3 gives -1. A parenthesised
// comma list yields its last value.
TEST_F(Language, ArithmeticAndPrecedence) {
  expectValues(rt, {
                       {"1 + 2 * 3", "N 7"},
                       {"(1 + 2) * 3", "N 9"},
                       {"2 ** 3 ** 2", "N 64.00"},  // left to right
                       {"2 ^ 10", "N 1024.00"},
                       {"-2 ^ 2", "N 4.00"},  // unary minus binds tighter than the power
                       {"10 / 4", "N 2.50"},
                       {"10 % 3", "N 1"},
                       {"-7 % 3", "N -1"},
                       {"1.25 * 2", "N 2.50"},
                       {"1.5 + 1.25", "N 2.75"},
                       {"N * 2 - 4", "N 10"},
                       {"- - 3", "N 3"},
                       {"+3", "N 3"},
                       {"(1, 2, 3)", "N 3"},
                       {"0.1 + 0.2 - 0.3 < 0.0001", "L T"},
                   });
}

// Text minus moves the left operand's trailing blanks to the end of the result: "A  " - "B" gives
// A, then B, then the two blanks. An all-blank left operand leaves only the right text followed by
// the blanks. $ tests whether the left text occurs in the right one, and the empty text occurs in
// every text.
TEST_F(Language, TextOperators) {
  expectValues(rt, {
                       {"'ab' + 'cd'", "C abcd"},
                       {"\"A  \" - \"B\"", "C AB  "},
                       {"'A' - 'B  '", "C AB  "},
                       {"'   ' - 'x'", "C x   "},
                       {"'bc' $ 'abcd'", "L T"},
                       {"'x' $ 'abcd'", "L F"},
                       {"'' $ 'abcd'", "L T"},
                   });
}

// Without exact, = compares only as many bytes as the right text has: "Tak" = "T" holds, and
// anything = "" holds. A left text shorter than the right one fails, as in "AB" = "ABC". == needs
// the same length and bytes. != and the ordering operators use the same prefix rule, which is why
// 'ABC' != 'AB' is false and both >= and <= hold.
TEST_F(Language, TextComparisons) {
  expectValues(rt, {
                       {"\"ABC\" = \"\"", "L T"},
                       {"\"ABC\" == \"\"", "L F"},
                       {"\"AB\" = \"ABC\"", "L F"},
                       {"\"Tak\" = \"T\"", "L T"},
                       {"\"T\" = \"T\"", "L T"},
                       {"'ABC' == 'ABC'", "L T"},
                       {"'ABC' == 'ABC '", "L F"},
                       {"'ABC' != 'AB'", "L F"},
                       {"'ABC' <> 'X'", "L T"},
                       {"'ABC' # 'ABD'", "L T"},
                       {"'AB' < 'ABC'", "L T"},
                       {"'AB' < 'AB '", "L F"},
                       {"'ABC' > 'AB'", "L F"},  // equal in the non-exact sense
                       {"'ABC' >= 'AB'", "L T"},
                       {"'ABC' <= 'AB'", "L T"},
                       {"'B' > 'AZZ'", "L T"},
                       {"'a' > 'Z'", "L T"},
                       // Code page 852 byte order: Ą (0xA4) sorts after Z and after a.
                       {"'Ą' > 'Z'", "L T"},
                       {"'Ą' > 'a'", "L T"},
                       {"'ł' < 'Ł'", "L T"},  // ł is 0x88, Ł is 0x9D
                       // Past the shorter text its blank padding meets the longer one's bytes:
                       // below a blank, the longer text sorts first; above, last.
                       {"'AB' + CHR(1) < 'AB'", "L F"},  // equal in the non-exact sense
                       {"'AB' > 'AB' + CHR(1)", "L T"},
                       {"'AB' < 'AB' + CHR(200)", "L T"},
                       {"'AB' + CHR(200) > 'AB'", "L F"},
                       {"'AB' + CHR(200) >= 'AB'", "L T"},
                       {"'AB' <= 'AB' + CHR(1)", "L F"},
                       {"'' < ' '", "L F"},
                       {"'' <= CHR(1)", "L F"},
                       {"'ABC' < 'ABD'", "L T"},
                       {"'ABD' <= 'ABC'", "L F"},
                   });
  // With exact set, = compares whole texts with trailing blanks ignored, so "AB" = "AB  " holds
  // while "ABC" = "AB" no longer does.
  rt.settings.exact = true;
  expectValues(rt, {
                       {"\"AB\" = \"AB  \"", "L T"},
                       {"\"ABC\" = \"AB\"", "L F"},
                   });
}

// A sum or difference of fixed-width numbers keeps the wider operand's width
// and grows only when the result has more integer digits (or a sign) than
// that width holds.
TEST_F(Language, SumsWidenOnlyWhenTheResultNeedsMoreDigits) {
  // Each variable gets a width of 12 with 2 decimals, so STR of any of them alone is 12
  // characters. BIG + BIG is 1000000000.00: ten integer digits, a point and two decimals make 13
  // characters, so the width grows to 13. MID + MID is 800000000.00 and still fits in 12.
  auto set = [&](const char* name, double v) { rt.variables.setPublic(name, storage::Value::number(v, 12, 2)); };
  set("BIG", 500000000);
  set("MID", 400000000);
  set("NEG", -99999999);
  set("SMALL", -49999999);
  set("NEARLY", 89999999.99);
  set("CENT", 0.01);
  // LEN(STR(...)) measures the width the sum carries, not its value.
  expectValues(rt, {
                       {"LEN(STR(BIG + BIG))", "N 13"},  // 1000000000: ten digits
                       {"LEN(STR(MID + MID))", "N 12"},  // 800000000: nine
                       {"LEN(STR(NEG + NEG))", "N 13"},  // -199999998: nine and a sign
                       {"LEN(STR(SMALL + SMALL))", "N 12"},
                       {"LEN(STR(NEARLY + CENT))", "N 12"},  // 90000000.00
                       {"LEN(STR(NEARLY + 0.01))", "N 13"},  // a literal carries the default width
                       {"LEN(STR(NEARLY + NEARLY))", "N 12"},
                       {"LEN(STR(BIG - NEG - NEG))", "N 12"},  // 699999998
                       {"STR(MID + MID)", "C 800000000.00"},
                       {"LEN(STR(N + N))", "N 10"},  // numbers without a width keep the default
                   });
}

// Adding days crosses the leap day and the month end: 2024-02-28 + 1 is 02-29 and + 2 is 03-01.
// Subtracting two dates gives a day count: from 2024-01-01 to 02-28 is 31 + 27 = 58. The empty
// date from STOD('') sorts below a real date, equals CTOD(''), and stays empty after days are
// added. Arrays are equal under == only when they are the same array, so ARR == ARR holds but two
// {1} literals differ.
TEST_F(Language, DatesAndOtherComparisons) {
  expectValues(rt, {
                       {"D + 1", "D 20240229"},
                       {"D + 2", "D 20240301"},
                       {"1 + D", "D 20240229"},
                       {"D - 28", "D 20240131"},
                       {"D - STOD('20240101')", "N 58"},
                       {"D > STOD('20240101')", "L T"},
                       {"STOD('') < STOD('19000101')", "L T"},
                       {"STOD('') == CTOD('')", "L T"},
                       {"EMPTY(STOD('') + 5)", "L T"},
                       {"1 = 1.0", "L T"},
                       {"2 >= 3", "L F"},
                       {".T. = .T.", "L T"},
                       {".F. < .T.", "L T"},
                       {"NIL == NIL", "L T"},
                       {"1 = NIL", "L F"},
                       {"ARR == ARR", "L T"},
                       {"{1} == {1}", "L F"},
                   });
}

// UNDEFINED_X raises NoVar and 1/0 raises ZeroDiv, as the Errors test shows, so getting a logical
// back proves the right operand was skipped.
TEST_F(Language, LogicalOperatorsShortCircuit) {
  expectValues(rt, {
                       {".T. .AND. .F.", "L F"},
                       {".T. .OR. .F.", "L T"},
                       {".NOT. .T.", "L F"},
                       {"!.F.", "L T"},
                       {"! 1 = 2", "L T"},                // .NOT. binds looser than comparisons
                       {".F. .AND. UNDEFINED_X", "L F"},  // right side never evaluated
                       {".T. .OR. 1/0 = 0", "L T"},
                       {".T. .OR. .F. .AND. .F.", "L T"},  // .AND. binds tighter
                       {"1 < 2 .and. 'a' $ 'abc'", "L T"},
                   });
}

// The unchosen branch may hold an undefined name or a division by zero without raising. An empty
// third argument yields NIL, while leaving out its comma is a Syntax error, as the Errors test
// shows. IF is accepted as well as IIF.
TEST_F(Language, IifEvaluatesOnlyTheChosenBranch) {
  expectValues(rt, {
                       {"iif(.T., 1, UNDEFINED_X)", "N 1"},
                       {"IIF(.F., 1/0, 'b')", "C b"},
                       {"if(N > 5, 'big', 'small')", "C big"},
                       {"iif(.F., 1,)", "U NIL"},
                   });
}

// Indexes count from 1, so ARR[1] is the first element; ARR[0] and ARR[4] raise Bound in the
// Errors test.
TEST_F(Language, ArraysAndIndexes) {
  expectValues(rt, {
                       {"ARR[1]", "N 10"},
                       {"ARR[2][2]", "N 30"},
                       {"ARR[2, 1]", "N 20"},  // a[i, j] is a[i][j]
                       {"ARR[1.9]", "N 10"},   // the index is truncated
                   });
}

// Assigning to the unknown name X creates it. A comma list runs left to right: X becomes 6, then X
// * 2 gives 12. Parameters that get no argument are NIL. Assigning to a block parameter changes
// only that parameter: x becomes 8 and the block returns 9.
TEST_F(Language, AssignmentAndBlocks) {
  expectValues(rt, {
                       {"X := 5", "N 5"},
                       {"X", "N 5"},
                       {"X := X + 1, X * 2", "N 12"},
                       {"ARR[1] := 'new'", "C new"},
                       {"ARR[1]", "C new"},
                       {"ARR[2][1] := 99", "N 99"},
                       {"ARR[2][1]", "N 99"},
                       {"eval({|a, b| a + b}, 2, 3)", "N 5"},
                       {"eval({|a, b| b}, 2)", "U NIL"},
                       {"eval({|| N})", "N 7"},
                       {"eval({|x| x := x * 2, x + 1}, 4)", "N 9"},
                       {"eval(eval({|x| {|y| x + y}}, 10), 5)", "N 15"},  // inner block sees the outer parameter
                       {"eval({|N| N}, 'param')", "C param"},             // a parameter hides the variable
                       {"eval({||})", "U NIL"},
                   });
}

// A macro takes the text of a variable and evaluates it as an expression. A trailing dot ends the
// macro name, and &( ) first evaluates the expression inside it to get the text. &RULE evaluates N
// * 10 = 70 before + 1 gives 71. Assigning through &NAME writes the variable whose name NAME
// holds, which the last case reads back.
TEST_F(Language, Macros) {
  rt.variables.setPublic("_NRN_KAS3", storage::Value::character("K3"));
  rt.variables.setPublic("NAME", storage::Value::character("_NRN_KAS3"));
  rt.variables.setPublic("RULE", storage::Value::character("N * 10"));
  expectValues(rt, {
                       {"&NAME", "C K3"},
                       {"&NAME.", "C K3"},
                       {"&('_NRN_KAS' + str(3, 1))", "C K3"},
                       {"&RULE + 1", "N 71"},
                       {"&(NAME) + '!'", "C K3!"},
                       {"&NAME := 'changed'", "C changed"},
                       {"_NRN_KAS3", "C changed"},
                   });
}

// Only the first ten characters of a name count, and case is ignored. So AbcdefghijKLM reaches
// ABCDEFGHIJ, Str is STR, and fieldblockXYZ is FIELDBLOCK.
TEST_F(Language, NamesAreCaseInsensitiveAndSignificantToTen) {
  rt.variables.setPublic("ABCDEFGHIJ", storage::Value::number(1));
  expectValues(rt, {
                       {"abcdefghij", "N 1"},
                       {"AbcdefghijKLM", "N 1"},
                       {"Str(N, 3)", "C   7"},
                       {"fieldblockXYZ('')", "U NIL"},  // FIELDBLOCK: only ten letters count
                   });
}

// Each text must raise exactly the listed GenCode. Incomplete or malformed text gives Syntax, and
// operands of the wrong type give Arg. Subscripting the number N gives Bound rather than Arg, and
// a macro on the number N gives Arg.
TEST_F(Language, Errors) {
  expectErrors(rt, {
                       {"1 +", GenCode::Syntax},
                       {"(1", GenCode::Syntax},
                       {"'abc", GenCode::Syntax},
                       {"1 2", GenCode::Syntax},
                       {"1 := 2", GenCode::Syntax},
                       {"iif(.T., 1)", GenCode::Syntax},
                       {"@", GenCode::Syntax},
                       {"UNDEFINED_X", GenCode::NoVar},
                       {"M->UNDEFINED", GenCode::NoVar},
                       {"NOALIAS->X", GenCode::NoAlias},
                       {"1 + 'a'", GenCode::Arg},
                       {"'a' - 1", GenCode::Arg},
                       {"'a' * 2", GenCode::Arg},
                       {"-'a'", GenCode::Arg},
                       {"1 < 'a'", GenCode::Arg},
                       {"NIL < 1", GenCode::Arg},
                       {"1 .AND. .T.", GenCode::Arg},
                       {".NOT. 1", GenCode::Arg},
                       {"iif(1, 2, 3)", GenCode::Arg},
                       {"1 $ 'a'", GenCode::Arg},
                       {"NOSUCHFUNC(1)", GenCode::NoFunc},
                       {"SUBSTR('abc')", GenCode::Arg},
                       {"SUBSTR(1, 2)", GenCode::Arg},
                       {"LEN(5)", GenCode::Arg},
                       {"ARR[0]", GenCode::Bound},
                       {"ARR[4]", GenCode::Bound},
                       {"N[1]", GenCode::Bound},
                       {"1 / 0", GenCode::ZeroDiv},
                       {"5 % 0", GenCode::ZeroDiv},
                       {"eval(5)", GenCode::Arg},
                       {"&N", GenCode::Arg},
                   });
}

}  // namespace
