/*
 * Turns the "|ZAL" lines of SPR_T into per-document sums. The lines are copied into SPR_RR and
 * indexed by document key. Each line is then matched by that key to a record of the advance-values
 * table, which is appended when missing, and its net, VAT and paid amounts are added to the fields
 * its rate code picks.
 */
#include "transfer/advance_values.h"

#include <cstdlib>
#include <string>

#include "console/boxes.h"
#include "console/table_open.h"
#include "storage/codepage.h"
#include "transfer/run_helpers.h"
#include "transfer/tables/source_tables.h"

namespace transfer {

using namespace storage::literals;
using storage::Value;

namespace {

constexpr const char* kDocumentKey = "RODZAJ_DOK+SERIA_FAK+NR_DOK+ROK_DOK";

// Columns are 1-based and inclusive, and the result is always last-first+1 wide. A 25-character
// line asked for columns 21–28 gives its last five characters and three spaces; a line shorter
// than first gives only spaces.
std::string columns(std::string_view line, std::size_t first, std::size_t last) {
  if (line.size() < first) return std::string(last - first + 1, ' ');
  std::string s(line.substr(first - 1, last - first + 1));
  s.resize(last - first + 1, ' ');
  return s;
}

// Accepts a comma as the decimal point, so " 12,50" gives 12.5; atof yields 0 for blank or
// non-numeric text.
double decimal(const std::string& text) {
  std::string t = storage::trimmed(text);
  for (char& ch : t)
    if (ch == ',') ch = '.';
  return std::atof(t.c_str());
}

// The net and VAT field pair a rate code adds to; VAT empty for the rates
// without tax; both empty for an unknown code.
std::pair<const char*, const char*> rateFields(const std::string& rate) {
  // The rate column is two wide, so single-digit codes carry a leading space. The untaxed rates
  // return no VAT field, which add() then skips.
  if (rate == " 7") return {"WART_NET1", "WART_VAT1"};
  if (rate == "22") return {"WART_NET2", "WART_VAT2"};
  if (rate == " 3") return {"WART_NET3", "WART_VAT3"};
  if (rate == "12") return {"WART_NET4", "WART_VAT4"};
  if (rate == " 0") return {"WART_NET0", nullptr};
  if (rate == "ZW") return {"WART_NET_", nullptr};
  return {nullptr, nullptr};
}

void add(storage::WorkArea& a, const char* field, double amount) {
  if (field) a.put(field, Value::number(a.get(field).num() + amount));
}

}  // namespace

AdvanceLine parseAdvanceLine(std::string_view line) {
  AdvanceLine l;
  l.invoice = columns(line, 5, 20);
  l.dateText = columns(line, 21, 28);
  l.rate = columns(line, 29, 30);
  l.net = decimal(columns(line, 31, 42));
  l.vat = decimal(columns(line, 43, 54));
  l.paid = decimal(columns(line, 55, 66));
  return l;
}

void prepareAdvanceValues(console::Console& c, storage::Runtime& rt) {
  const std::string work = varText(rt, "_SCIEZKA");
  if (!fileExists(rt, work + "SPR_T")) {
    console::QKE(c, "Brak zbioru dot. FAKTUR ZALICZKOWYCH SPRZEDAŻY !"_cp);
    return;
  }
  c.screen().write(5, 0, "Przygotowanie wartości faktur zaliczek ..."_cp, c.standard());
  c.refresh();
  auto& ws = rt.workspace;

  ws.select(0);
  if (!console::USE_(c, rt, work + "SPR_T", "E")) return;
  if (auto path = ws.resolveTable(work + "SPR_RR"))
    ws.current()->copyTo(*path, [&ws] { return ws.current()->get("LINIA").text().substr(0, 4) == "|ZAL"; });
  ws.close();
  if (!console::USE_(c, rt, work + "SPR_RR", "E", "SPR_RR")) return;
  ws.createIndex(work + "SPR_RR", kDocumentKey);
  // The area number of SPR_RR is kept because opening ZAL makes another area current; it is used
  // later to reach and close SPR_RR.
  const int lines = ws.selected();

  const auto def = tables::advanceValues();
  if (auto path = ws.resolveTable(work + def.name)) ws.create(*path, def.fields);
  ws.select(0);
  if (!console::USE_(c, rt, work + def.name, "E", "ZAL")) {
    ws.closeAll();
    return;
  }
  ws.createIndex(work + def.name, kDocumentKey);
  storage::WorkArea& zal = *ws.current();
  storage::WorkArea& spr = *ws.area(lines);

  static const char* const kKey[] = {"RODZAJ_DOK", "SERIA_FAK", "NR_DOK", "ROK_DOK"};
  for (spr.goTop(); !spr.eof(); spr.skip(1)) {
    std::string key;
    // The key is built in the order of kDocumentKey, so the seek uses the same key the index was
    // built on.
    for (const char* f : kKey) key += spr.get(f).text();
    const AdvanceLine l = parseAdvanceLine(spr.get("LINIA").text());
    // Only the first line met for a document sets FAK_ZAL and DATA_ZAL; later lines of that
    // document only add amounts.
    if (!zal.seek(Value::character(key), false)) {
      zal.append();
      for (const char* f : kKey) zal.put(f, spr.get(f));
      zal.put("FAK_ZAL", Value::character(l.invoice));
      zal.put("DATA_ZAL", Value::date(storage::Date::fromText(l.dateText, rt.settings.dates)));
    }
    const auto [net, vat] = rateFields(l.rate);
    add(zal, net, l.net);
    add(zal, vat, l.vat);
    add(zal, "WART_ZAP", l.paid);
    zal.flush();
  }
  ws.select(lines);
  ws.close();
  ws.select("ZAL");
  ws.close();
}

}  // namespace transfer
