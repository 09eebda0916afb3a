/*
 * Tests the error path of expression evaluation: a failing step builds an ErrorDescription and
 * passes it to the Runtime's error hook, whose answer decides the outcome. The answer can throw
 * storage::Error, put a substitute value in place of the step, use the default, or retry the step.
 * ErrorSystem::Guard installs a hook for its scope and restores the previous one when it ends. The
 * FunctionTable tests show name lookup and adding and removing routines on a Runtime.
 */
#include "expr_cases.h"

using storage::ErrorAnswer;
using storage::ErrorDescription;
using storage::GenCode;
using storage::Value;
namespace ex = storage::expr;

namespace {

TEST(ErrorHook, DefaultHookThrowsWithTheExpressionAsOperation) {
  storage::Runtime rt;
  try {
    // No hook is installed, so the default one throws, with the whole source text as the
    // operation.
    ex::evaluate(rt, "1 + NIEMA");
    FAIL() << "no error";
  } catch (const storage::Error& e) {
    EXPECT_EQ(e.description().genCode, GenCode::NoVar);
    EXPECT_EQ(e.description().subCode, 1003);
    EXPECT_EQ(e.description().operation, "1 + NIEMA");
    EXPECT_NE(e.description().description.find("NIEMA"), std::string::npos);
  }
}

TEST(ErrorHook, SubstituteAnswerBecomesTheValueOfTheFailingStep) {
  storage::Runtime rt;
  std::vector<ErrorDescription> seen;
  storage::ErrorSystem::Guard guard(rt.errors, [&](const ErrorDescription& d) {
    seen.push_back(d);
    return ErrorAnswer::substitute(Value::number(40));
  });
  // The substitute replaces only the failing step: NIEMA becomes 40 and 40 + 2 = 42; NOFUNC()
  // becomes 40 and 40 + 1 = 41.
  EXPECT_EQ(expr_test::describe(ex::evaluate(rt, "NIEMA + 2")), "N 42");
  EXPECT_EQ(expr_test::describe(ex::evaluate(rt, "NOFUNC() + 1")), "N 41");
  // A syntax error stops the whole parse, so the substitute is the entire result, 40.
  EXPECT_EQ(expr_test::describe(ex::evaluate(rt, "1 +")), "N 40");
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1].genCode, GenCode::NoFunc);
  EXPECT_EQ(seen[1].operation, "NOFUNC() + 1");
  EXPECT_EQ(seen[2].genCode, GenCode::Syntax);
}

TEST(ErrorHook, ZeroDivisorDefaultsToZero) {
  storage::Runtime rt;
  bool canDefault = false;
  storage::ErrorSystem::Guard guard(rt.errors, [&](const ErrorDescription& d) {
    canDefault = d.canDefault;
    return ErrorAnswer::byDefault();
  });
  // The default answer makes 10 / 0 give 0, so 0 + 1 = 1, and the description offers that default.
  EXPECT_EQ(expr_test::describe(ex::evaluate(rt, "10 / 0 + 1")), "N 1");
  EXPECT_TRUE(canDefault);
  EXPECT_EQ(expr_test::describe(ex::evaluate(rt, "MOD(3, 0)")), "N 0");
}

TEST(ErrorHook, RetryRunsTheStepAgain) {
  storage::Runtime rt;
  int calls = 0;
  storage::ErrorSystem::Guard guard(rt.errors, [&](const ErrorDescription&) {
    ++calls;
    // The hook defines the missing variable, so the retried step finds LATER = 5 and gives 5 * 2 =
    // 10 after a single call.
    rt.variables.setPublic("LATER", Value::number(5));
    return ErrorAnswer::retry();
  });
  EXPECT_EQ(expr_test::describe(ex::evaluate(rt, "LATER * 2")), "N 10");
  EXPECT_EQ(calls, 1);
}

TEST(ErrorHook, RestoredAfterTheGuard) {
  storage::Runtime rt;
  {
    storage::ErrorSystem::Guard guard(rt.errors, [](const ErrorDescription&) { return ErrorAnswer::byDefault(); });
    EXPECT_TRUE(ex::evaluate(rt, "NIEMA").isNil());
  }
  // After the guard's scope the earlier, throwing hook is back in place.
  EXPECT_THROW(ex::evaluate(rt, "NIEMA"), storage::Error);
}

TEST(ErrorHook, TypeNeverRaises) {
  storage::Runtime rt;
  rt.variables.setPublic("X", Value::number(1));
  // TYPE reports "U" for an unknown name, "UE" for a syntax error and "UI" for an error raised
  // while evaluating, all without raising.
  expr_test::expectValues(rt, {
                                  {"TYPE('X')", "C N"},
                                  {"TYPE('X + 1')", "C N"},
                                  {"TYPE('NIEMA')", "C U"},
                                  {"TYPE('1 +')", "C UE"},
                                  {"TYPE('SUBSTR(1, 2)')", "C UI"},
                                  {"TYPE('{1}')", "C A"},
                                  {"VALTYPE({|| 1})", "C B"},
                                  {"VALTYPE(NIL)", "C U"},
                              });
  EXPECT_THROW(ex::evaluate(rt, "NIEMA"), storage::Error);  // the quiet handler is gone again
}

TEST(ErrorHook, WrongArgumentCountIsAnError) {
  storage::Runtime rt;
  expr_test::expectErrors(rt, {
                                  {"LEFT('abc')", GenCode::Arg},
                                  {"LEFT('abc', 1, 2)", GenCode::Arg},
                                  {"DATE(1)", GenCode::Arg},
                                  {"ZAOKR(1)", GenCode::Arg},
                              });
}

TEST(FunctionTable, NamesAreCaseInsensitiveAndCutToTen) {
  storage::FunctionTable t;
  t.add(
      "LPORZ_DLUGA_NAZWA", [](storage::Runtime&, storage::Args) { return Value::logical(true); }, 0, 0);
  // Lookups ignore case and compare only the first ten characters: "LPORZ_DLUG" and
  // "LPORZ_DLUGXYZ" both match, while the nine-character "LPORZ_DLU" does not.
  EXPECT_NE(t.find("lporz_dlug"), nullptr);
  EXPECT_NE(t.find("LPORZ_DLUGXYZ"), nullptr);
  EXPECT_EQ(t.find("LPORZ_DLU"), nullptr);
}

TEST(FunctionTable, SystemRoutinesCanBeAddedToARuntime) {
  storage::Runtime rt;
  int called = 0;
  rt.functions.add(
      "LPORZ",
      [&](storage::Runtime&, storage::Args a) {
        ++called;
        return Value::logical(a.size() == 1);
      },
      0, 1);
  EXPECT_EQ(expr_test::describe(ex::evaluate(rt, "lporz(1) .AND. .T.")), "L T");
  EXPECT_EQ(called, 1);
  // After removal the name is unknown again, so the call raises.
  rt.functions.remove("LPORZ");
  EXPECT_THROW(ex::evaluate(rt, "lporz(1) .AND. .T."), storage::Error);
}

}  // namespace
