/*
 * Reads one level's options from the menu table and decides who may choose them. menuDirectory
 * picks where the table is opened. menuLevelOptions walks the records of the level's number range,
 * marking each option enabled from its condition and its record signature. menuAccess then
 * combines that flag with the operator's priority and code, and refusalMessage turns the result
 * into the text shown. ATRYB and CIEN recolour screen rectangles.
 */
#include "console/menu_options.h"

#include <cmath>
#include <filesystem>

#include "console/operator_tables.h"
#include "console/operators.h"
#include "console/record_signature.h"
#include "storage/codepage.h"
#include "storage/expr/evaluator.h"
#include "storage/platform/file.h"
#include "storage/text_helpers.h"

namespace console {

using namespace storage::literals;
using storage::Value;

namespace {

// Splits on blanks, commas, semicolons and slashes, skipping empty pieces, and needs an exact
// match. For "AB, CD" and "CD" the pieces are "AB", an empty one, and "CD", which matches.
bool listNames(std::string_view list, std::string_view code) {
  std::size_t start = 0;
  while (start < list.size()) {
    std::size_t end = list.find_first_of(" ,;/", start);
    if (end == std::string_view::npos) end = list.size();
    if (end > start && list.substr(start, end - start) == code) return true;
    start = end + 1;
  }
  return false;
}

// The condition of an option; an error in it leaves the option disabled
// (the handler has reported it).
bool conditionHolds(storage::Runtime& rt, const std::string& text) {
  // A result that is not logical disables the option just as false does.
  try {
    const Value v = storage::expr::evaluate(rt, text);
    return v.isLogical() && v.logicalValue();
  } catch (const storage::Error&) {
    return false;
  }
}

}  // namespace

// The station prefix _SC is used only when _SC + "MENU.NTX" resolves to an existing file.
// Otherwise the empty prefix opens MENU from the program directory.
std::string menuDirectory(storage::Runtime& rt) {
  const std::string sc = storage::varText(rt, "_SC");
  if (sc.empty()) return {};
  const auto index = rt.workspace.resolve(sc + "MENU.NTX");
  return index && storage::platform::fileExists(*index) ? sc : std::string();
}

std::vector<MenuOption> menuLevelOptions(Console& c, storage::Runtime& rt, int level) {
  std::vector<MenuOption> options;
  const std::string dir = menuDirectory(rt);
  // The table is closed again when `t` goes out of scope at the end of this function.
  ScopedTable t(c, rt, dir + "MENU", "R!", {dir + "MENU"});
  if (!t.ok()) return options;
  storage::WorkArea& a = t.area();
  // Seeks to key 10 × level; the loop then keeps only numbers of this level's range.
  a.seek(Value::number(10.0 * level), true);
  for (; !a.eof() && options.size() < 9; a.skip(1)) {
    const int number = static_cast<int>(std::lround(fieldNumber(a, "OPCJA")));
    // Level 3 takes 30..39 and stops at 40. Level 0 takes 1..9 and skips record 0.
    if (number >= 10 * (level + 1)) break;
    if (number < 10 * level || (level == 0 && number == 0)) continue;
    MenuOption o;
    o.number = number;
    o.title = fieldText(a, "TRESC");
    o.procedure = storage::trimmed(fieldText(a, "PROCEDURA"));
    o.helpTopic = storage::trimmed(fieldText(a, "HBAZA"));
    o.threshold = static_cast<int>(std::lround(fieldNumber(a, "PRIORYTET")));
    o.operators = storage::trimmed(fieldText(a, "WAR_OPE"));
    const std::string condition = storage::trimmed(fieldText(a, "WARUNEK"));
    o.enabled = condition.empty() || conditionHolds(rt, condition);
    // SZYFR(…, 0) verifies the current record's signature; a record that fails is listed but
    // disabled.
    if (!SZYFR(c, rt, 0)) o.enabled = false;
    options.push_back(std::move(o));
  }
  return options;
}

MenuAccess menuAccess(const MenuOption& option, std::string_view operatorCode, int priority) {
  if (!option.enabled) return MenuAccess::Disabled;
  const std::string code = storage::trimmed(operatorCode);
  const bool listed =
      option.operators.empty() || listNames(option.operators, code) || (code == "(C)" && priority >= 10);
  return option.threshold <= priority && listed ? MenuAccess::Allowed : MenuAccess::NotForOperator;
}

std::string refusalMessage(MenuAccess access, std::string_view operatorCode) {
  switch (access) {
    case MenuAccess::Allowed:
      return {};
    case MenuAccess::Disabled:
      return "Opcja niedostępna"_cp;
    case MenuAccess::NotForOperator:
      return "Opcja niedostępna dla operatora "_cp + std::string(operatorCode);
  }
  return {};
}

void ATRYB(Screen& s, int top, int left, int bottom, int right, Attr attr) {
  s.recolour(top, left, bottom, right, attr);
}

void CIEN(Screen& s, int top, int left, int bottom, int right, bool colourScreen) {
  // No shadow is drawn when the box reaches the last column or last row, since the shadow would
  // fall off the screen.
  if (right >= Screen::kCols - 1 || bottom >= Screen::kRows - 1) return;
  const Attr shadow = colourScreen ? Attr{8} : Attr{0};
  // Two columns to the right, from the row below the top to the row below the bottom, then the row
  // below from left + 2 to right.
  s.recolour(top + 1, right + 1, bottom + 1, right + 2, shadow);
  s.recolour(bottom + 1, left + 2, bottom + 1, right, shadow);
}

}  // namespace console
