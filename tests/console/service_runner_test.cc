// UNI: the service command runner runs routines of the function table
// behind the special-options password, and nothing else.
#include "console/service_runner.h"

#include <gtest/gtest.h>

#include <ostream>

#include "console/toolkit_functions.h"
#include "operator_fixture.h"
#include "storage/codepage.h"

using storage::Value;
using testing_support::OperatorInstallation;

namespace {

TEST(RoutineCall, OnlyANameWithOneArgumentListIsACall) {
  struct Case {
    const char* command;
    bool call;
  } cases[] = {
      {"DAJOPE", true},
      {"DAJOPE()", true},
      {"LICZBA(1, 2)", true},
      {"KEY(\")\")", true},
      {"F(G(1))", true},
      {"", false},
      {"DAJOPE()+LICZBA(1)", false},
      {"(DAJOPE())", false},
      {"DAJOPE() ", false},
      {"RUN LS()", false},
      {"!LS()", false},
      {"A := 1", false},
      {"F(1))", false},
      {"F(\"x)", false},
      {"9F()", false},
  };
  // A name, then at most one argument list, then nothing: a bracket inside quotes does not count
  // and nested calls are allowed, while a trailing blank, a leading digit, an operator or
  // unbalanced brackets refuse it.
  for (const Case& t : cases) EXPECT_EQ(console::isRoutineCall(t.command), t.call) << t.command;
}

struct RunCase {
  const char* name;
  const char* script;
  bool ran;           // DAJOPE's code on row 0 afterwards
  bool errorMessage;  // the service handler's message
  bool finished;      // "KONIEC" shown
};

// Failures name the case, not its bytes.
void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

// Each script types the password opcje1, matched against the OPCJE1 set below; the cases that
// reach the error message need an extra Enter to dismiss it.
const RunCase kRuns[] = {
    {"TypedRoutineRuns", "opcje1dajope{Enter}{Enter}", true, false, true},
    {"ArgumentListKept", "opcje1dajope(){Enter}{Enter}", true, false, true},
    {"UnknownRoutineStopsWithTheMessage", "opcje1niema{Enter}{Enter}{Enter}", false, true, true},
    {"NotACallIsRefused", "opcje1dajope()+1{Enter}{Enter}{Enter}", false, true, true},
    {"AnErrorInsideTheRoutine", "opcje1liczba(\"x\"){Enter}{Enter}{Enter}", false, true, true},
    {"WrongPasswordRunsNothing", "zle{Enter}{Enter}", false, false, false},
    {"EscOnTheCommand", "opcje1{Esc}", false, false, false},
    {"EmptyCommand", "opcje1{Enter}", false, false, false},
};

class ServiceRunner : public ::testing::TestWithParam<RunCase> {};

TEST_P(ServiceRunner, RunsOnlyNamedRoutinesBehindThePassword) {
  const RunCase& t = GetParam();
  OperatorInstallation inst(t.script);
  // Registers the table UNI looks routines up in.
  console::registerToolkitFunctions(inst.h.console, inst.rt);
  inst.rt.variables.setPublic("_HASLO", Value::character("OPCJE1"));
  inst.rt.variables.setPublic("_OPERATOR", Value::character("ABC"));
  // SL_OPE open in area 2 must be closed by UNI.
  inst.rt.workspace.select(2);
  ASSERT_EQ(inst.rt.workspace.use(inst.h.dir.file("SL_OPE.DBF"), {}), storage::OpenStatus::Ok);
  int handled = 0;
  // Counts any error that reaches this handler; UNI must use its own while it runs.
  inst.rt.errors.setHandler([&](const storage::ErrorDescription&) {
    ++handled;
    return storage::ErrorAnswer::byDefault();
  });
  console::UNI(inst.h.console, inst.rt);
  EXPECT_EQ(inst.rt.workspace.areaOf("SL_OPE"), 0);
  const std::string all = inst.h.framesFile();
  // A run of DAJOPE leaves the operator code ABC at column 76 of row 0.
  EXPECT_EQ(inst.h.console.screen().rowText(0) == std::string(76, ' ') + "ABC", t.ran) << all;
  EXPECT_EQ(all.find("Błąd w wywołaniu lub wykonaniu funkcji !") != std::string::npos, t.errorMessage);
  EXPECT_EQ(all.find("KONIEC") != std::string::npos, t.finished);
  // Neither spelling of the password ever reaches the screen.
  EXPECT_EQ(all.find("opcje1"), std::string::npos);
  EXPECT_EQ(all.find("OPCJE1"), std::string::npos);
  // The previous handler is back and was never asked meanwhile.
  EXPECT_EQ(handled, 0);
  storage::ErrorDescription d;
  d.genCode = storage::GenCode::Arg;
  inst.rt.errors.raise(d);
  EXPECT_EQ(handled, 1);
}

INSTANTIATE_TEST_SUITE_P(Uni, ServiceRunner, ::testing::ValuesIn(kRuns),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ServiceRunnerRegistration, EveryOperatorRoutineIsInTheFunctionTable) {
  OperatorInstallation inst("");
  console::registerToolkitFunctions(inst.h.console, inst.rt);
  // Each routine must be findable by its name after registration.
  for (const char* name : {"HASLO", "HP", "OPERATOR", "NOWY_OPE", "ZMIANA_OPE", "DAJOPE", "ZMIANA_HASLA", "HASLO_OPE",
                           "SZYFR", "UNI", "USTAW_KOLOR", "ZMIEN"})
    EXPECT_NE(inst.rt.functions.find(name), nullptr) << name;
}

}  // namespace
