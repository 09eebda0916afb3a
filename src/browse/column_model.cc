/*
 * Turns rows of the EDIT table into column definitions and their order in the horizontal and
 * vertical views, and supplies the picture-width helpers the editor uses. GETORDER walks EDIT from
 * its current record while BAZA matches the set. It filters rows by view position and condition,
 * with V_CZAK always added to the horizontal condition. Header, picture and comment texts go
 * through GETFIELD, so they can be evaluated later as expressions.
 */
#include "browse/column_model.h"

#include <algorithm>
#include <cctype>

#include "storage/codepage.h"
#include "storage/expr/evaluator.h"
#include "storage/text_helpers.h"

namespace browse {

namespace {

bool contains(std::string_view hay, std::string_view needle) { return hay.find(needle) != std::string_view::npos; }

// A field of the EDIT row, trimmed; empty when EDIT has no such field.
std::string textField(storage::WorkArea& a, std::string_view name) {
  const int pos = a.fieldPos(name);
  if (pos == 0) return {};
  storage::Value v = a.get(pos);
  return v.isCharacter() ? storage::trimmed(v.text()) : std::string();
}

double numberField(storage::WorkArea& a, std::string_view name) {
  const int pos = a.fieldPos(name);
  if (pos == 0) return 0;
  storage::Value v = a.get(pos);
  return v.isNumeric() ? v.num() : 0;
}

bool holds(storage::Runtime& rt, const std::string& condition) {
  storage::Value v = storage::expr::evaluate(rt, condition);
  return v.isLogical() && v.logicalValue();
}

// A view name and the row condition after its bar.
std::pair<std::string, std::string> splitView(std::string_view view) {
  const auto bar = view.find('|');
  if (bar == std::string_view::npos) return {storage::trimmed(view), {}};
  return {storage::trimmed(view.substr(0, bar)), storage::trimmed(view.substr(bar + 1))};
}

}  // namespace

// Length of the longest separator-delimited piece; for example "AB;CDE" gives 3, and empty text
// gives 0.
int HOWLONG(std::string_view text, char separator) {
  int longest = 0;
  std::size_t start = 0;
  while (true) {
    const auto end = text.find(separator, start);
    const std::size_t len = (end == std::string_view::npos ? text.size() : end) - start;
    longest = std::max(longest, static_cast<int>(len));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return longest;
}

// A picture not starting with @ counts its own length. Otherwise the width is the S number if S
// comes before the blank, else the length after the blank. For example "@S10 X" gives 10, "@!
// XXXX" gives 4 and "@!" gives 0.
int FORMATLEN(std::string_view picture) {
  if (picture.empty() || picture[0] != '@') return static_cast<int>(picture.size());
  const auto blank = picture.find(' ');
  if (blank == std::string_view::npos) return 0;
  const auto s = picture.find_first_of("Ss");
  if (s != std::string_view::npos && s < blank) {
    int n = 0;
    for (std::size_t i = s + 1; i < picture.size() && std::isdigit(static_cast<unsigned char>(picture[i])); ++i)
      n = n * 10 + (picture[i] - '0');
    return n;
  }
  return static_cast<int>(picture.size() - blank - 1);
}

// A picture with no width falls back to a date's width: 10 with century, 8 without.
int CHECKFORMAT(std::string_view picture, const storage::DateSettings& dates) {
  const int n = FORMATLEN(picture);
  return n != 0 ? n : (dates.century ? 10 : 8);
}

// With neither edge given the picture is unchanged. A missing left edge is 3 for a selection
// column, else 0. For example left 0, right 79 and offset 0 leave 78; width 100 becomes 78, "XXX"
// becomes "@S78 XXX" and "@!" becomes "@S78!". A picture already holding @ and S is kept.
std::string CHANGEFORMAT(std::string_view picture, int& width, std::optional<int> left, int offset,
                         std::optional<int> right, bool selection) {
  if (!left && !right) return std::string(picture);
  const int l = left ? *left : (selection ? 3 : 0);
  const int r = right ? *right : 79;
  const int available = r - l - offset - 1;
  if (width <= available) return std::string(picture);
  if (contains(picture, "@") && (contains(picture, "S") || contains(picture, "s"))) return std::string(picture);
  width = std::max(available, 1);
  std::string out = "@S" + std::to_string(width);
  if (!picture.empty() && picture[0] != '@') out += ' ';
  out += picture.substr(!picture.empty() && picture[0] == '@' ? 1 : 0);
  return out;
}

// "&X" becomes the expression X, and a quoted text stays as it is. Anything else is wrapped in
// double quotes, so "Nazwa" becomes "\"Nazwa\"" and an empty text becomes "\"\"".
std::string GETFIELD(std::string_view value) {
  std::string v = storage::trimmed(value);
  if (v.empty()) return "\"\"";
  if (v[0] == '&') return v.substr(1);
  if (v[0] == '"' || v[0] == '\'') return v;
  return "\"" + v + "\"";
}

// Unless maySee, columns whose POLE mentions the listed names are hidden. MARZA is hidden unless
// WARUNEK mentions MAR_CENS, and CENA_WAL only in the sets named.
bool columnVisible(bool maySee, std::string_view pole, std::string_view warunek, std::string_view baza) {
  if (maySee) return true;
  const std::string set = storage::trimmed(baza);
  if (contains(pole, "CENA_ZAK") || contains(pole, "WART_ZAK")) return false;
  if (contains(pole, "MARZA") && !contains(warunek, "MAR_CENS")) return false;
  if (contains(pole, "CENA_WAL") && set == "DOKP") return false;
  if (contains(pole, "CENA_WAL ") && set == "TOW") return false;
  return true;
}

// The EDIT area must already stand on the first row of the set, since the loop stops at the first
// row whose BAZA differs. SelectGuard reselects the previous area on return. APOLAVR is published
// as a one-element array holding the horizontal view name.
ColumnOrder GETORDER(storage::Runtime& rt, int editArea, std::string_view set, std::string_view hview,
                     std::string_view vview, bool layoutMode) {
  ColumnOrder out;
  auto [hName, hCond] = splitView(hview);
  auto [vName, vCond] = splitView(vview);
  const std::string hCondition = (hCond.empty() ? std::string(".t.") : hCond) + ".and.V_CZAK()";
  const std::string vCondition = vCond.empty() ? std::string(".t.") : vCond;
  out.horizontalName = hName;
  out.verticalName = vName;
  rt.variables.setPublic(
      "APOLAVR",
      storage::Value::array(std::make_shared<storage::Array>(storage::Array{storage::Value::character(hName)})));

  storage::Workspace::SelectGuard select(rt.workspace, editArea);
  storage::WorkArea& edit = *rt.workspace.area(editArea);
  const bool hAll = hName == "V0";
  const bool vGiven = !vName.empty();
  const bool vAll = vName == "V0";
  int taken = 0;
  for (; !edit.eof(); edit.skip(1)) {
    if (textField(edit, "BAZA") != set) break;
    const double hPos = hAll ? 0 : numberField(edit, hName);
    const double vPos = vGiven && !vAll ? numberField(edit, vName) : 0;
    // A row with no positive position in either view is skipped and takes no number. A row that
    // fails a view condition is still numbered and still gets a definition.
    if (!(hAll || hPos > 0 || (vGiven && (vAll || vPos > 0)))) continue;
    // k is 1-based and matches the definition pushed below, so k indexes defs at k-1. Under V0 k
    // is also the position, keeping EDIT order.
    const int k = ++taken;
    bool inH = false, inV = false;
    if (holds(rt, hCondition) && (hAll || hPos > 0)) {
      out.horizontal.push_back({hAll ? static_cast<double>(k) : hPos, k});
      inH = true;
    }
    if (vGiven && holds(rt, vCondition) && (vAll || vPos > 0)) {
      out.vertical.push_back({vAll ? static_cast<double>(k) : vPos, k});
      inV = true;
    }
    ColumnDef d;
    const std::string nag1 = textField(edit, "NAG1");
    const std::string nag2 = textField(edit, "NAG2");
    if (inH) d.header = GETFIELD(nag1);
    // The card label falls back to NAG1 when NAG2 is empty.
    if (inV) d.label = GETFIELD(nag2.empty() ? nag1 : nag2);
    std::string pole = textField(edit, "POLE");
    // A POLE starting with & is evaluated now; its trimmed character result becomes the value
    // expression, and any other type gives empty.
    if (!pole.empty() && pole[0] == '&') {
      storage::Value v = storage::expr::evaluate(rt, pole.substr(1));
      pole = v.isCharacter() ? storage::trimmed(v.text()) : std::string();
    }
    d.value = pole;
    d.picture = GETFIELD(textField(edit, "FORMAT"));
    if (inH) {
      const std::string stopka = textField(edit, "STOPKA");
      d.footer = stopka;
    }
    // Layout mode leaves the edit texts empty. Otherwise validation comes from WARUNEK, else
    // SLOWNIK, else ".t."; entry defaults to ".f." and the after-edit action to ".t.".
    if (!layoutMode) {
      d.jump = static_cast<int>(numberField(edit, "KOLEJNOSC"));
      const std::string warunek = textField(edit, "WARUNEK");
      const std::string slownik = textField(edit, "SLOWNIK");
      d.validation = !warunek.empty() ? warunek : !slownik.empty() ? slownik : ".t.";
      if (!slownik.empty()) d.dictionary = slownik;
      const std::string wejscie = textField(edit, "WEJSCIE");
      d.entry = !wejscie.empty() ? wejscie : ".f.";
      const std::string powrot = textField(edit, "POWROT");
      d.afterEdit = !powrot.empty() ? powrot : ".t.";
    }
    d.comment = GETFIELD(textField(edit, "KOMENTARZ"));
    out.defs.push_back(std::move(d));
  }
  // The sort is stable, so rows with equal view positions keep their EDIT order; under V0
  // positions already ascend.
  auto byPosition = [](const auto& a, const auto& b) { return a.first < b.first; };
  if (!hAll) std::stable_sort(out.horizontal.begin(), out.horizontal.end(), byPosition);
  if (!vAll) std::stable_sort(out.vertical.begin(), out.vertical.end(), byPosition);
  return out;
}

}  // namespace browse
