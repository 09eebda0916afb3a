/*
 * Table-driven checks of the built-in functions, each case compared by its "TYPE value"
 * description. The fixture fixes DATE() through the POBRANIE_NOW environment variable and keeps a
 * public array A, {3, 'x', 5, 'xyz'}, that the array cases read and change. Cases in one list run
 * in order on the same Runtime, so a change made by one case is seen by those after it.
 */
#include "expr_cases.h"
#include "support/temp_dir.h"

using expr_test::expectValues;

namespace {

class Functions : public ::testing::Test {
 protected:
  Functions() {
    // With this set, DATE() gives 2024-05-05, a Sunday, which the date cases depend on.
    testing_support::setEnvironment("POBRANIE_NOW", "2024-05-05");
    rt.variables.setPublic("A", storage::expr::evaluate(rt, "{3, 'x', 5, 'xyz'}"));
  }
  // Unset again so later tests read the real date.
  ~Functions() override { testing_support::unsetEnvironment("POBRANIE_NOW"); }
  storage::Runtime rt;
};

TEST_F(Functions, Text) {
  // A negative SUBSTR start counts from the end and a start of 0 acts as 1; LEN counts 6 for
  // zażółć because each letter is one byte in code page 852; several results end in '|' to show
  // their trailing blanks.
  expectValues(rt, {
                       {"SUBSTR('abcdef', 2, 3)", "C bcd"},
                       {"SUBSTR('abcdef', 4)", "C def"},
                       {"SUBSTR('abcdef', -2)", "C ef"},
                       {"SUBSTR('abc', 10)", "C "},
                       {"SUBSTR('abc', 0, 1)", "C a"},
                       {"LEFT('abc', 5)", "C abc"},
                       {"RIGHT('abc', 2)", "C bc"},
                       {"UPPER('zażółć')", "C ZAŻÓŁĆ"},
                       {"LOWER('ĄĘŚ x')", "C ąęś x"},
                       {"TRIM('  a  ') + '|'", "C   a|"},
                       {"RTRIM('a ') + '|'", "C a|"},
                       {"LTRIM('  a ') + '|'", "C a |"},
                       {"ALLTRIM('  a b  ') + '|'", "C a b|"},
                       {"PADR('ab', 4) + '|'", "C ab  |"},
                       {"PADL('ab', 4, '0')", "C 00ab"},
                       {"PADC('ab', 5, '*')", "C *ab**"},
                       {"PADR('abcdef', 3)", "C abc"},
                       {"PADL(12, 5)", "C    12"},
                       {"SPACE(3) + '|'", "C    |"},
                       {"REPLICATE('ab', 3)", "C ababab"},
                       {"LEN('zażółć')", "N 6"},
                       {"LEN({1, 2})", "N 2"},
                       {"AT('c', 'abcabc')", "N 3"},
                       {"RAT('c', 'abcabc')", "N 6"},
                       {"AT('', 'abc')", "N 0"},
                       {"STRTRAN('a-b-c', '-')", "C abc"},
                       {"STRTRAN('a-b-c', '-', '+')", "C a+b+c"},
                       {"STRTRAN('a-b-c-d', '-', '+', 2, 1)", "C a-b+c-d"},
                       {"STUFF('abcdef', 2, 3, 'XY')", "C aXYef"},
                       {"STUFF('abc', 4, 0, 'd')", "C abcd"},
                       {"ASC('A')", "N 65"},
                       {"CHR(65) + CHR(165)", "C Aą"},
                       {"ISDIGIT('1a')", "L T"},
                       {"ISALPHA('ż')", "L T"},
                       {"ISUPPER('Ż')", "L T"},
                       {"ISLOWER('Ż')", "L F"},
                       {"VAL(' 12.50')", "N 12.50"},
                       {"VAL('abc')", "N 0"},
                       {"VAL('-3')", "N -3"},
                   });
}

TEST_F(Functions, NumberText) {
  // STR rounds to the width and decimals given, 2.675 to 2.68 and 3.7 to 4, and fills the width
  // with '*' when the number does not fit, as 12345 in 3 places does.
  expectValues(rt, {
                       {"STR(1234.5, 10, 2)", "C    1234.50"},
                       {"STR(5)", "C          5"},
                       {"STR(1.5)", "C          1.5"},
                       {"STR(10 / 4)", "C          2.50"},
                       {"STR(12345, 3)", "C ***"},
                       {"STR(-1.5, 5, 1)", "C  -1.5"},
                       {"STR(2.675, 6, 2)", "C   2.68"},
                       {"STR(3.7, 3)", "C   4"},
                       {"STR(12345678901)", "C 12345678901"},
                       {"STRZERO(42, 5)", "C 00042"},
                       {"STRZERO(-42, 5)", "C -0042"},
                       {"LEN(STR(VAL('1.25') * 2))", "N 13"},
                   });
}

TEST_F(Functions, Numbers) {
  // ROUND takes halves away from zero (-2.5 to -3) and a negative place rounds left of the point
  // (1250 to 1300); INT truncates toward zero; MOD takes the divisor's sign, so MOD(-1, 3) is 2
  // and MOD(1, -3) is -2.
  expectValues(rt, {
                       {"ROUND(1.005, 2)", "N 1.01"},
                       {"ROUND(-2.5, 0)", "N -3"},
                       {"ROUND(1250, -2)", "N 1300"},
                       {"INT(-3.7)", "N -3"},
                       {"INT(3.7)", "N 3"},
                       {"ABS(-2.5)", "N 2.5"},
                       {"MAX(3, 7)", "N 7"},
                       {"MIN(3, 7)", "N 3"},
                       {"MAX(STOD('20240101'), STOD('20230101'))", "D 20240101"},
                       {"MOD(7, 3)", "N 1"},
                       {"MOD(-1, 3)", "N 2"},
                       {"MOD(1, -3)", "N -2"},
                       {"SQRT(16)", "N 4.00"},
                       {"EXP(0)", "N 1.00"},
                       {"LOG(EXP(2))", "N 2.00"},
                   });
}

TEST_F(Functions, LedgerRoundingAndDistinguisher) {
  // ZAOKR rounds halves away from zero, 0.125 to 0.13 and -1.005 to -1.01, and 1234.5 to hundreds
  // is 1200; the SW results are matched with their trailing blanks.
  expectValues(rt, {
                       {"ZAOKR(1.005, 2)", "N 1.01"},
                       {"ZAOKR(2.675, 2)", "N 2.68"},
                       {"ZAOKR(1.115, 2)", "N 1.12"},
                       {"ZAOKR(-1.005, 2)", "N -1.01"},
                       {"ZAOKR(-2.5, 0)", "N -3"},
                       {"ZAOKR(0.125, 2)", "N 0.13"},
                       {"ZAOKR(1.004, 2)", "N 1.00"},
                       {"ZAOKR(1234.5, -2)", "N 1200"},
                       {"ZAOKR(0, 2)", "N 0.00"},
                       {"SW('FV/12 2024') + '|'", "C FV/12         |"},
                       {"SW('FV/12')", "C FV/12"},
                       {"SW('          ') + '|'", "C               |"},
                       {"LEN(SW(' '))", "N 14"},
                       {"SW('ABCDEFGHIJKLMNOP Q')", "C ABCDEFGHIJKLMNOP "},
                   });
}

TEST_F(Functions, Dates) {
  expectValues(rt, {
                       {"DATE()", "D 20240505"},
                       {"DTOS(DATE())", "C 20240505"},
                       {"DTOC(DATE())", "C 05.05.24"},
                       {"CTOD('31.12.49')", "D 20491231"},
                       {"CTOD('01.01.50')", "D 19500101"},
                       {"CTOD('31.02.24')", "D "},
                       {"DTOC(CTOD(''))", "C         "},
                       {"STOD('20240229')", "D 20240229"},
                       {"DAY(DATE())", "N 5"},
                       {"MONTH(DATE())", "N 5"},
                       {"YEAR(DATE())", "N 2024"},
                       {"DOW(DATE())", "N 1"},
                       {"CMONTH(DATE())", "C May"},
                       {"CDOW(DATE())", "C Sunday"},
                       {"YEAR(CTOD(''))", "N 0"},
                       {"LEN(TIME())", "N 8"},
                       {"SECONDS() >= 0", "L T"},
                   });
  // With the century setting on, DTOC prints a four-digit year.
  rt.settings.dates.century = true;
  expectValues(rt, {{"DTOC(DATE())", "C 05.05.2024"}});
}

TEST_F(Functions, TypesAndArrays) {
  // AADD makes A five elements long and ASIZE then cuts it to two, so the ASCAN cases must come
  // first; 'xy' finds 'xyz' at 4 under "=" rules; with a start of 2, AEVAL adds indexes 2 + 3 = 5;
  // ACLONE gives a separate copy, so A[1] stays 3.
  expectValues(rt, {
                       {"EMPTY('  ')", "L T"},
                       {"EMPTY(0)", "L T"},
                       {"EMPTY(.F.)", "L T"},
                       {"EMPTY({})", "L T"},
                       {"EMPTY(NIL)", "L T"},
                       {"EMPTY('a')", "L F"},
                       {"ASCAN(A, 5)", "N 3"},
                       {"ASCAN(A, 'x')", "N 2"},  // "=" rules: 'x' matches first
                       {"ASCAN(A, 'xy')", "N 4"},
                       {"ASCAN(A, 'x', 3)", "N 4"},
                       {"ASCAN(A, {|e| VALTYPE(e) == 'N' .AND. e > 3})", "N 3"},
                       {"ASCAN(A, 99)", "N 0"},
                       {"(AADD(A, 6), LEN(A))", "N 5"},
                       {"A[5]", "N 6"},
                       {"LEN(ASIZE(A, 2))", "N 2"},
                       {"LEN(ARRAY(3))", "N 3"},
                       {"LEN(ARRAY(2, 4)[2])", "N 4"},
                       {"VALTYPE(ARRAY(1)[1])", "C U"},
                       {"B := ACLONE(A), B[1] := 100, A[1]", "N 3"},
                       {"S := 0, AEVAL({1, 2, 3}, {|x| S := S + x}), S", "N 6"},
                       {"S := 0, AEVAL({1, 2, 3}, {|x, i| S := S + i}, 2), S", "N 5"},
                   });
}

}  // namespace
