// The operator, password and colour routines as entries of the function
// table, so that menu options and the service runner can name them.
#include <cmath>

#include "console/colour_setup.h"
#include "console/function_args.h"
#include "console/operators.h"
#include "console/password_change.h"
#include "console/record_signature.h"
#include "console/service_runner.h"
#include "console/toolkit_functions.h"

namespace console {

namespace {

using storage::Value;

using args::argumentError;

const Value* arg(ToolkitCall& call, std::size_t i) { return args::given(call.args, i); }

int intArg(ToolkitCall& call, std::size_t i, const char* routine) {
  const Value* v = arg(call, i);
  if (!v || !v->isNumeric()) argumentError(routine);
  return static_cast<int>(std::lround(v->num()));
}

// A routine called for what it does; the call gives NIL.
template <auto Routine>
Value procedure(ToolkitCall& call) {
  Routine(call.console, call.runtime);
  return Value();
}

Value haslo(ToolkitCall& call) { return Value::logical(HASLO(call.console, call.runtime, intArg(call, 0, "HASLO"))); }

// HP(expected [, column value]): without the value, the field being read.
Value hp(ToolkitCall& call) {
  const Value* expected = arg(call, 0);
  if (!expected || !expected->isCharacter()) argumentError("HP");
  Value column;
  if (const Value* v = arg(call, 1))
    column = *v;
  else if (call.variable)
    column = Value::character(call.variable->get());
  return Value::logical(HP(call.console, expected->text(), column));
}

Value operatorFn(ToolkitCall& call) { return Value::logical(OPERATOR(call.console, call.runtime)); }
Value nowyOpe(ToolkitCall& call) { return Value::logical(NOWY_OPE(call.console, call.runtime)); }

// SZYFR(0) verifies, SZYFR(1) signs, SZYFR() is the signing service.
Value szyfr(ToolkitCall& call) {
  if (!arg(call, 0)) return Value::logical(SZYFR(call.console, call.runtime));
  return Value::logical(SZYFR(call.console, call.runtime, intArg(call, 0, "SZYFR")));
}

// ZMIEN() reloads the palette positions; ZMIEN(1, 2) builds, saves and
// applies the strings; ZMIEN(letter, component, step) moves component 1..4
// (text, background, highlighted text, highlighted background) of setting
// "E", "K" or "S" one step in the direction of `step` and redraws its
// preview (component 0 only redraws).
Value zmien(ToolkitCall& call) {
  const Value* first = arg(call, 0);
  if (!first) {
    ZMIEN(call.console, call.runtime);
    return Value();
  }
  if (first->isNumeric()) {
    if (intArg(call, 0, "ZMIEN") == 1 && intArg(call, 1, "ZMIEN") == 2) ZMIEN_SAVE(call.console, call.runtime);
    return Value();
  }
  if (!first->isCharacter() || first->text().empty()) argumentError("ZMIEN");
  ColourSetting setting;
  switch (first->text()[0] & ~0x20) {
    case 'E':
      setting = ColourSetting::Screen;
      break;
    case 'K':
      setting = ColourSetting::Browser;
      break;
    case 'S':
      setting = ColourSetting::Pickers;
      break;
    default:
      argumentError("ZMIEN");
  }
  const int component = arg(call, 1) ? intArg(call, 1, "ZMIEN") : 0;
  if (component < 0 || component > 4) argumentError("ZMIEN");
  const int step = arg(call, 2) ? intArg(call, 2, "ZMIEN") : 0;
  ZMIEN(call.console, call.runtime, setting, component - 1, step > 0 ? 1 : step < 0 ? -1 : 0);
  return Value();
}

constexpr ToolkitEntry kEntries[] = {
    {"HASLO", haslo},
    {"HP", hp},
    {"OPERATOR", operatorFn},
    {"NOWY_OPE", nowyOpe},
    {"ZMIANA_OPE", procedure<ZMIANA_OPE>},
    {"DAJOPE", procedure<DAJOPE>},
    {"ZMIANA_HASLA", procedure<ZMIANA_HASLA>},
    {"HASLO_OPE", procedure<HASLO_OPE>},
    {"SZYFR", szyfr},
    {"UNI", procedure<UNI>},
    {"USTAW_KOLOR", procedure<USTAW_KOLOR>},
    {"ZMIEN", zmien},
};

}  // namespace

std::span<const ToolkitEntry> operatorFunctions() { return kEntries; }

}  // namespace console
