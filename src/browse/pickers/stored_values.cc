/*
 * Turns stored values into expression text and back. ADJUSTTAB renders a value as source text,
 * ZAPISZTAB writes that text as a file's whole content, and CZYTAJTAB reads the file and runs it
 * through the expression evaluator, so a read after a write gives back the value. ADJUSTNAME
 * supplies a default extension, and ADDFILTER extends the current work area's filter text by one
 * condition and compiles the result.
 */
#include "browse/pickers/stored_values.h"

#include <fstream>
#include <sstream>

#include "storage/expr/evaluator.h"
#include "storage/expr/number_format.h"

namespace browse {

using storage::Value;

std::string ADJUSTNAME(const std::string& name, const std::string& extension) {
  // A dot anywhere counts as an extension, even one in a directory part: "a.b/c" with "dbf" stays
  // "a.b/c".
  if (name.empty() || extension.empty() || name.find('.') != std::string::npos) return name;
  return name + "." + extension;
}

std::string ADJUSTTAB(storage::Runtime& rt, const Value& v) {
  switch (v.type()) {
    case storage::ValueType::Array: {
      std::string out = "{";
      bool first = true;
      // Elements recurse, so nested lists come out as nested braces, e.g. {1,{"a",.t.}}.
      for (const Value& e : *v.arrayValue()) {
        if (!first) out += ",";
        out += ADJUSTTAB(rt, e);
        first = false;
      }
      return out + "}";
    }
    case storage::ValueType::Numeric:
      return storage::expr::trimmedNumber(v.numeric());
    case storage::ValueType::Character:
      return "\"" + v.text() + "\"";
    case storage::ValueType::Date:
      return "CTOD(\"" + v.dateValue().toText(rt.settings.dates) + "\")";
    case storage::ValueType::Logical:
      return v.logicalValue() ? ".t." : ".f.";
    default:
      return {};
  }
}

namespace {

// A name as the program gives it (DOS style) on this system; a file that
// does not exist yet keeps the name as given.
std::string hostPath(storage::Runtime& rt, const std::string& file) {
  if (auto p = rt.workspace.resolve(file)) return *p;
  return file;
}

}  // namespace

bool ZAPISZTAB(storage::Runtime& rt, const std::string& file, const Value& v) {
  std::ofstream out(hostPath(rt, file), std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out << ADJUSTTAB(rt, v);
  out.close();
  return static_cast<bool>(out);
}

Value CZYTAJTAB(storage::Runtime& rt, const std::string& file) {
  std::ifstream in(hostPath(rt, file), std::ios::binary);
  if (!in) return Value();
  std::ostringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  // A file holding only blanks and line breaks yields NIL and is not passed to the evaluator.
  if (s.find_first_not_of(" \r\n\t") == std::string::npos) return Value();
  return storage::expr::evaluate(rt, s);
}

void ADDFILTER(storage::Runtime& rt, const std::string& condition, const std::string& joiner) {
  storage::WorkArea* a = rt.workspace.current();
  if (!a) return;
  std::string combined = a->filterText();
  if (!combined.empty() && !condition.empty()) combined += joiner;
  combined += condition;
  // If the joined text is empty or all blanks, the filter is cleared instead of an empty
  // expression being compiled.
  if (combined.find_first_not_of(' ') == std::string::npos) {
    a->clearFilter();
    return;
  }
  storage::CompiledExpression test = rt.workspace.compileFor(rt.workspace.selected(), combined);
  // The compiled test is captured by value. Any result that is not logical counts as false, so the
  // record is filtered out.
  a->setFilter(
      [test] {
        const Value v = test();
        return v.isLogical() && v.logicalValue();
      },
      combined);
}

}  // namespace browse
