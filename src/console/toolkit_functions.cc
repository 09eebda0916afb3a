/*
 * Binds the toolkit routines to the runtime's function table. Each wrapper unpacks the
 * interpreter's Value arguments through the args helpers, raises argumentError on a missing
 * required argument or one of the wrong type, calls the console routine and wraps its result back
 * in a Value. toolkitFunctions joins the local table with operatorFunctions once, into a static
 * list. registerToolkitFunctions adds each entry to rt.functions as a lambda that builds a
 * ToolkitCall per call; while the reader has an active field, that call also carries text
 * accessors for the field's variable and table field, which SZ and SP use.
 */
#include "console/toolkit_functions.h"

#include <optional>

#include "console/function_args.h"
#include "console/read_modal.h"

#include "console/amount_words.h"
#include "console/choice_menu.h"
#include "console/desk_calculator.h"

#include "console/file_browse.h"
#include "console/text_convert.h"

namespace console {

namespace {

using storage::Value;

using args::argumentError;

// A null result means the argument was not given; the callers below test for it.
const Value* arg(ToolkitCall& call, std::size_t i) { return args::given(call.args, i); }

const std::string& textArg(ToolkitCall& call, std::size_t i, const char* routine) {
  return args::requiredText(call.args, i, routine);
}

// fallback is used when args::integer yields no value.
int intArg(ToolkitCall& call, std::size_t i, int fallback, const char* routine) {
  return args::integer(call.args, i, routine).value_or(fallback);
}

std::string colourArg(ToolkitCall& call, std::size_t i, std::string fallback, const char* routine) {
  return args::text(call.args, i, routine, std::move(fallback));
}

Value mazLat(ToolkitCall& call) { return Value::character(MAZ_LAT(textArg(call, 0, "MAZ_LAT"))); }
Value latMaz(ToolkitCall& call) { return Value::character(LAT_MAZ(textArg(call, 0, "LAT_MAZ"))); }

Value liczba(ToolkitCall& call) {
  const Value* v = arg(call, 0);
  if (!v || !v->isNumeric()) argumentError("LICZBA");
  return Value::character(LICZBA(*v));
}

// With no active field, SZ and SP return true without calling the routine.
Value sz(ToolkitCall& call) { return Value::logical(call.variable ? SZ(*call.variable) : true); }
Value sp(ToolkitCall& call) { return Value::logical(call.tableField ? SP(*call.tableField) : true); }

// No argument calls KEY without text. An argument that is not text raises.
Value keyFn(ToolkitCall& call) {
  const Value* v = arg(call, 0);
  if (!v) return Value::logical(KEY(call.console));
  if (!v->isCharacter()) argumentError("KEY");
  return Value::logical(KEY(call.console, v->text()));
}

// FILEBROWSE(file, top, left, bottom, right, text colour, frame colour,
// bar colour, thumb colour, filter, tags). Tags come as an array of
// {tag, colour} pairs. A filter needs code blocks and is taken by callers
// in C++ until the evaluator passes them here.
Value fileBrowse(ToolkitCall& call) {
  const std::string& name = textArg(call, 0, "FILEBROWSE");
  // When the name does not resolve, FILEBROWSE gets an empty path.
  auto path = call.runtime.workspace.resolve(name);
  FileBrowseOptions o;
  o.top = intArg(call, 1, 0, "FILEBROWSE");
  o.left = intArg(call, 2, 0, "FILEBROWSE");
  // The default box spans the whole screen, rows 0..24 and columns 0..79.
  o.bottom = intArg(call, 3, 24, "FILEBROWSE");
  o.right = intArg(call, 4, 79, "FILEBROWSE");
  o.textColour = colourArg(call, 5, {}, "FILEBROWSE");
  o.frameColour = colourArg(call, 6, {}, "FILEBROWSE");
  o.barColour = colourArg(call, 7, "W/N", "FILEBROWSE");
  o.thumbColour = colourArg(call, 8, "N/W", "FILEBROWSE");
  if (const Value* tags = arg(call, 10)) {
    if (!tags->isArray()) argumentError("FILEBROWSE");
    for (const Value& pair : *tags->arrayValue()) {
      if (!pair.isArray() || pair.arrayValue()->size() < 2) argumentError("FILEBROWSE");
      const Value& tag = (*pair.arrayValue())[0];
      const Value& colour = (*pair.arrayValue())[1];
      if (!tag.isCharacter() || tag.text().empty()) argumentError("FILEBROWSE");
      // Only the first character of a tag's text is kept. A colour that is not text becomes an
      // empty string.
      o.tags.push_back({tag.text()[0], colour.isCharacter() ? colour.text() : std::string()});
    }
  }
  FILEBROWSE(call.console, path ? *path : std::string(), o);
  return Value();
}

// The option texts of a menu: an array of texts.
std::vector<std::string> optionsArg(ToolkitCall& call, std::size_t i, const char* routine) {
  // Any element that is not text raises, so the menu never gets a partial list.
  const Value* v = arg(call, i);
  if (!v || !v->isArray()) argumentError(routine);
  std::vector<std::string> options;
  for (const Value& o : *v->arrayValue()) {
    if (!o.isCharacter()) argumentError(routine);
    options.push_back(o.text());
  }
  return options;
}

// HORIZMENU(row, column, caption, options, initial choice)
Value horizMenu(ToolkitCall& call) {
  // Row and column default to the current cursor position.
  const int row = intArg(call, 0, call.console.screen().row(), "HORIZMENU");
  const int col = intArg(call, 1, call.console.screen().col(), "HORIZMENU");
  const Value* caption = arg(call, 2);
  if (caption && !caption->isCharacter()) argumentError("HORIZMENU");
  const std::vector<std::string> options = optionsArg(call, 3, "HORIZMENU");
  // The initial choice defaults to 1.
  return Value::number(HORIZMENU(call.console, row, col, caption ? caption->text() : std::string(), options,
                                 intArg(call, 4, 1, "HORIZMENU")));
}

// VERTICMENU(title, options, initial choice)
Value verticMenu(ToolkitCall& call) {
  const Value* title = arg(call, 0);
  if (title && !title->isCharacter()) argumentError("VERTICMENU");
  const std::vector<std::string> options = optionsArg(call, 1, "VERTICMENU");
  return Value::number(
      VERTICMENU(call.console, title ? title->text() : std::string(), options, intArg(call, 2, 1, "VERTICMENU")));
}

// There is no fallback: a missing or non-numeric argument raises.
double numArg(ToolkitCall& call, std::size_t i, const char* routine) {
  const Value* v = arg(call, i);
  if (!v || !v->isNumeric()) argumentError(routine);
  return v->num();
}

// SLOWNIE(number, mode)
Value slownie(ToolkitCall& call) {
  return Value::character(SLOWNIE(numArg(call, 0, "SLOWNIE"), intArg(call, 1, 1, "SLOWNIE")));
}

// SLOW_ZL_GR(amount, width, format)
Value slowZlGr(ToolkitCall& call) {
  // Width defaults to 0 and format to 2.
  return Value::character(
      SLOW_ZL_GR(numArg(call, 0, "SLOW_ZL_GR"), intArg(call, 1, 0, "SLOW_ZL_GR"), intArg(call, 2, 2, "SLOW_ZL_GR")));
}

Value ftAdder(ToolkitCall& call) {
  FT_ADDER(call.console);
  return Value();
}

constexpr ToolkitEntry kEntries[] = {
    {"MAZ_LAT", mazLat},
    {"LAT_MAZ", latMaz},
    {"LICZBA", liczba},
    {"SZ", sz},
    {"SP", sp},
    {"KEY", keyFn},
    {"FILEBROWSE", fileBrowse},
    {"HORIZMENU", horizMenu},
    {"VERTICMENU", verticMenu},
    {"SLOWNIE", slownie},
    {"SLOW_ZL_GR", slowZlGr},
    {"FT_ADDER", ftAdder},
};

}  // namespace

std::span<const ToolkitEntry> toolkitFunctions() {
  // Built on the first call only. The returned span points into this static vector, so it stays
  // valid for the rest of the program.
  static const std::vector<ToolkitEntry> all = [] {
    std::vector<ToolkitEntry> entries(std::begin(kEntries), std::end(kEntries));
    for (const ToolkitEntry& e : operatorFunctions()) entries.push_back(e);
    return entries;
  }();
  return all;
}

}  // namespace console

namespace console {

namespace {

// The variable and the table field of the field being read, as text.
TextAccess activeVariable(Field& f) {
  // f is captured by reference, so the accessors are usable only while the field lives. A value
  // that is not text reads as an empty string.
  return {[&f] {
            storage::Value v = f.varGet();
            return v.isCharacter() ? v.text() : std::string();
          },
          [&f](const std::string& text) { f.varPut(storage::Value::character(text)); }};
}

TextAccess activeTableField(storage::Runtime& rt, const std::string& name) {
  // The current work area is looked up again on each read and write. When it has no field of that
  // name (fieldPos 0), reads give an empty string and writes are ignored.
  return {[&rt, name] {
            storage::WorkArea* a = rt.workspace.current();
            if (!a || a->fieldPos(name) == 0) return std::string();
            storage::Value v = a->get(name);
            return v.isCharacter() ? v.text() : std::string();
          },
          [&rt, name](const std::string& text) {
            storage::WorkArea* a = rt.workspace.current();
            if (a && a->fieldPos(name) != 0) a->put(name, storage::Value::character(text));
          }};
}

}  // namespace

void registerToolkitFunctions(Console& c, storage::Runtime& rt) {
  for (const ToolkitEntry& entry : toolkitFunctions()) {
    ToolkitFunction function = entry.function;
    // c is captured by reference, so the console must outlive every call of the registered
    // functions.
    rt.functions.add(entry.name, [&c, function](storage::Runtime& r, storage::Args args) {
      std::vector<storage::Value> values(args.begin(), args.end());
      ToolkitCall call{c, r, values};
      // SZ and SP work on the field the reader is reading, when there is one.
      std::optional<TextAccess> variable, tableField;
      if (Field* active = GETACTIVE(c)) {
        variable = activeVariable(*active);
        tableField = activeTableField(r, active->name);
        call.variable = &*variable;
        call.tableField = &*tableField;
      }
      return function(call);
    });
  }
}

}  // namespace console
