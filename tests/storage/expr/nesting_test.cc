// Texts nested deeper than the stack allows, and evaluations that reach
// themselves again, are refused with an error through the hook instead of
// exhausting the stack. The inputs are those the expression fuzz target
// crashed on (the same entry replays them), in the sizes it found.
#include <gtest/gtest.h>

#include "expr_cases.h"
#include "fuzz_entries.h"
#include "support/temp_dir.h"

using storage::ErrorAnswer;
using storage::ErrorDescription;
using storage::GenCode;
using storage::Value;
namespace ex = storage::expr;

namespace {

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

struct Hostile {
  const char* what;
  std::string text;
  GenCode code;
  const char* description;  // inside the error's description
};

void PrintTo(const Hostile& h, std::ostream* os) { *os << h.what << ": " << h.text.substr(0, 60); }

const Hostile kHostile[] = {
    {"parentheses", repeat("(", 4000) + "1" + repeat(")", 4000), GenCode::Syntax, "too deeply nested"},
    {"prefix minus", repeat("-", 4095) + "1", GenCode::Syntax, "too deeply nested"},
    {"prefix not", repeat("!", 4095) + ".T.", GenCode::Syntax, "too deeply nested"},
    {"array braces", repeat("{", 2000) + repeat("}", 2000), GenCode::Syntax, "too deeply nested"},
    {"block braces", repeat("{||", 300) + "1" + repeat("}", 300), GenCode::Syntax, "too deeply nested"},
    {"operator chain", "1" + repeat("+1", 3000), GenCode::Syntax, "too deeply nested"},
    {"subscript chain", "X" + repeat("[1]", 3000), GenCode::Syntax, "too deeply nested"},
    {"block evaluating itself", "B := {|| EVAL(B)}, EVAL(B)", GenCode::Limit, "nested too deeply"},
    {"macro naming itself", "S := '&S', &S", GenCode::Limit, "nested too deeply"},
    {"macro inside itself", "S := '1+&S', &S", GenCode::Limit, "nested too deeply"},
    {"TYPE of itself", "S := 'TYPE(S) + EVAL({|| &S})', &S", GenCode::Limit, "nested too deeply"},
};

class HostileText : public testing::TestWithParam<Hostile> {};

TEST_P(HostileText, RaisesThroughTheHookWithTheText) {
  const Hostile& h = GetParam();
  storage::Runtime rt;
  rt.variables.setPublic("X", Value::number(1));
  try {
    ex::evaluate(rt, h.text);
    FAIL() << "no error";
  } catch (const storage::Error& e) {
    EXPECT_EQ(e.description().genCode, h.code) << e.what();
    EXPECT_NE(e.description().description.find(h.description), std::string::npos) << e.what();
    // The operation is the text that went too deep: the whole text, or the
    // macro's text inside it.
    EXPECT_FALSE(e.description().operation.empty());
    EXPECT_NE(h.text.find(e.description().operation.substr(0, 20)), std::string::npos) << e.description().operation;
  }
  EXPECT_EQ(rt.evaluationDepth, 0);
  EXPECT_FALSE(rt.evaluationRefused);
}

TEST_P(HostileText, FuzzEntryEndsCleanly) {
  testing_support::TempDir dir;
  try {
    storage_fuzz::evaluateText(dir.path(), GetParam().text.substr(0, 4096));
  } catch (const storage::Error&) {
    // a described refusal is the expected outcome
  }
}

INSTANTIATE_TEST_SUITE_P(Fuzz, HostileText, testing::ValuesIn(kHostile));

TEST(Nesting, SubstituteAnswerEndsTheRecursionAndTheBudgetIsReturned) {
  storage::Runtime rt;
  int reports = 0;
  storage::ErrorSystem::Guard guard(rt.errors, [&](const ErrorDescription& d) {
    EXPECT_EQ(d.genCode, GenCode::Limit);
    ++reports;
    return ErrorAnswer::substitute(Value::number(0));
  });
  // Each level adds one; the innermost refused level gives 0.
  Value v = ex::evaluate(rt, "S := '1 + &S', &S");
  ASSERT_TRUE(v.isNumeric());
  EXPECT_GT(v.num(), 20);
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(rt.evaluationDepth, 0);
  // The budget is free again: ordinary nesting still works afterwards.
  EXPECT_EQ(expr_test::describe(ex::evaluate(rt, "EVAL({|x| EVAL({|y| y * 2}, x) + 1}, 20)")), "N 41");
}

TEST(Nesting, RealisticDepthsStillCompile) {
  storage::Runtime rt;
  // Forty levels of parentheses and function calls, and a sum of two
  // hundred terms, are well inside the limits.
  EXPECT_EQ(expr_test::describe(ex::evaluate(rt, repeat("(", 40) + "7" + repeat(")", 40))), "N 7");
  EXPECT_EQ(expr_test::describe(ex::evaluate(rt, repeat("ABS(", 40) + "-7" + repeat(")", 40))), "N 7");
  EXPECT_EQ(expr_test::describe(ex::evaluate(rt, "0" + repeat("+1", 200))), "N 200");
}

}  // namespace

namespace {

// Numbers of any size where a count, width, position, area or day shift is
// meant: no undefined conversion, no allocation of gigabytes, a described
// error or a sensible value (the second input is the one the fuzzer found).
TEST(HostileNumbers, SaturateOrRaiseInsteadOfOverflowing) {
  storage::Runtime rt;
  expr_test::expectValues(rt, {
                                  {"ZAOKR(5, 10^40) = 5", "L T"},
                                  {"ZAOKR(05,627777777777777777777777777777777777777) = 5", "L T"},
                                  {"ZAOKR(1234, -(10^40))", "N 0"},
                                  {"ROUND(1234, -(10^40))", "N 0"},
                                  {"SUBSTR('abc', 10^20)", "C "},
                                  {"SUBSTR('abc', -(10^20))", "C abc"},
                                  {"LEFT('abc', 10^300)", "C abc"},
                                  {"EMPTY(STOD('20240101') + 10^300)", "L T"},
                                  {"EMPTY(STOD('20240101') - 10^10)", "L T"},
                                  {"DTOS(STOD('20240101') + 366)", "C 20250101"},
                                  {"SELECT(10^30)", "N 0"},
                                  {"LEN(REPLICATE('', 10^300))", "N 0"},
                                  {"STR(1, -(10^300))", "C "},
                              });
  for (const char* text : {"STR(1, 10^300)", "STRZERO(1, 10^10)", "PADL('x', 10^12)", "SPACE(10^300)",
                           "REPLICATE('ab', 10^8)", "STRTRAN(REPLICATE('a', 10^4), 'a', REPLICATE('b', 10^4))"}) {
    SCOPED_TRACE(text);
    try {
      ex::evaluate(rt, text);
      ADD_FAILURE() << "no error";
    } catch (const storage::Error& e) {
      EXPECT_EQ(e.description().genCode, GenCode::StrOverflow) << e.what();
    }
  }
  for (const char* text : {"ARRAY(10^5, 10^5)", "{1}[10^300]", "{1}[-(10^300)]"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(ex::evaluate(rt, text), storage::Error);
  }
}

}  // namespace
