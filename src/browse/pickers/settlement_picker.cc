// SLRX and SLRY: open items of N_R marked in the list become rows of the
// payment table open beside it: ZAP_R (after asking for the date, remarks
// and kind of payment) or a cash document's KPW_P_R.
#include "browse/doedit.h"
#include "browse/pickers/pick_frame.h"
#include "browse/pickers/pickers.h"
#include "browse/pickers/record_list.h"
#include "console/boxes.h"
#include "console/keys.h"
#include "console/read_modal.h"
#include "storage/codepage.h"

namespace browse {

namespace key = console::key;

using storage::Value;

namespace {

constexpr int kLastRow = console::Screen::kRows - 1;

// A field the table lacks is skipped, so one routine serves tables with different layouts.
void putIf(storage::WorkArea& a, const char* name, const Value& v) {
  if (a.fieldPos(name) > 0) a.put(name, v);
}

Value fieldOr(storage::WorkArea& a, const char* name, Value fallback) {
  return a.fieldPos(name) > 0 ? a.get(name) : fallback;
}

// A missing or non-numeric field counts as 0.
double number(storage::WorkArea& a, const char* name) {
  const Value v = fieldOr(a, name, Value::number(0));
  return v.isNumeric() ? v.num() : 0;
}

std::string text(storage::WorkArea& a, const char* name) {
  const Value v = fieldOr(a, name, Value::character(""));
  return v.isCharacter() ? v.text() : std::string();
}

// What the operator gives for the ZAP_R rows; nothing after Esc.
struct PaymentHeader {
  Value date;
  std::string remarks;
  std::string type;
};

// Fills the last row with a prompt for date, remarks and payment kind, and reads them with
// READMODAL. The defaults come from ZAP_R's current record unless it stands at end of table.
std::optional<PaymentHeader> askPaymentHeader(BrowseContext& ctx, storage::WorkArea& zap) {
  console::Console& c = ctx.console;
  const Value* ekra = ctx.runtime.variables.find("_EKRA_BLO");
  // The prompt uses _EKRA_BLO when that is character text, otherwise the console's screen colour.
  c.setColour(ekra && ekra->isCharacter() ? ekra->text() : c.screenColour);
  console::Screen& s = c.screen();
  s.fill(kLastRow, 0, kLastRow, console::Screen::kCols - 1, ' ', c.standard());
  PaymentHeader h;
  h.date = zap.eof() ? Value::date(storage::Date()) : fieldOr(zap, "DATA_ZAP", Value::date(storage::Date()));
  // A missing or non-date DATA_ZAP falls back to an empty Date.
  if (!h.date.isDate()) h.date = Value::date(storage::Date());
  h.remarks = zap.eof() ? std::string() : text(zap, "UWAGI");
  // Remarks are padded or cut to 30 characters to fill the input field. The kind is cut to one
  // character and defaults to "P" when empty or starting with a blank.
  h.remarks.resize(30, ' ');
  h.type = zap.eof() ? std::string() : text(zap, "TYP_ZAP");
  if (h.type.empty() || h.type[0] == ' ') h.type = "P";
  h.type.resize(1);
  const std::string typeLabel = storage::cp852::fromUtf8("Typ zapłaty :");
  s.write(kLastRow, 0, "Data : ", c.standard());
  s.write(kLastRow, 22, "Uwagi : ", c.standard());
  s.write(kLastRow, 65, typeLabel, c.standard());
  std::vector<console::Field> fields;
  fields.emplace_back("DATA", kLastRow, 7,
                      console::FieldAccess{[&h] { return h.date; }, [&h](const Value& v) { h.date = v; }});
  fields.emplace_back("UWAGI", kLastRow, 30,
                      console::FieldAccess{[&h] { return Value::character(h.remarks); },
                                           [&h](const Value& v) { h.remarks = v.text(); }});
  // The kind's input sits one column after its label: column 65 plus the label's length in code
  // page 852, plus one.
  fields.emplace_back(
      "TYP", kLastRow, 65 + static_cast<int>(typeLabel.size()) + 1,
      console::FieldAccess{[&h] { return Value::character(h.type); }, [&h](const Value& v) { h.type = v.text(); }},
      "@! A");
  fields[2].postBlock = [](console::Field& f) {
    const Value v = f.varGet();
    return v.isCharacter() && v.text().size() == 1 && std::string("CPGIK").find(v.text()[0]) != std::string::npos;
  };
  console::READMODAL(c, fields);
  // Esc at the prompt cancels, and no payment rows are added.
  if (c.lastKey() == key::Esc) return std::nullopt;
  return h;
}

// Every row of the table with both WYPLATA and WPLATA at 0 is deleted, not only rows added by this
// call. A row that cannot be locked is kept.
void deleteEmptyPayments(storage::WorkArea& a) {
  for (a.goTop(); !a.eof(); a.skip(1)) {
    if (number(a, "WYPLATA") == 0 && number(a, "WPLATA") == 0 && a.lockRecord()) {
      a.deleteRecord();
      a.flush();
      a.unlock();
    }
  }
}

void money(storage::WorkArea& to, const char* field, double amount) { putIf(to, field, Value::number(amount, 12, 2)); }

// False when the operator gave up at the prompt.
bool intoPayments(BrowseContext& ctx, storage::WorkArea& items, storage::WorkArea& zap, bool x) {
  const std::optional<PaymentHeader> h = askPaymentHeader(ctx, zap);
  if (!h) return false;
  for (std::uint32_t r : ctx.marks) {
    items.goTo(r);
    // A marked item whose row cannot be appended is skipped.
    if (!zap.append()) continue;
    putIf(zap, "DATA_ZAP", h->date);
    putIf(zap, "UWAGI", Value::character(h->remarks));
    putIf(zap, "TYP_ZAP", Value::character(h->type));
    putIf(zap, "NR_KON", fieldOr(items, "NR_KON", Value()));
    const double amount = number(items, x ? "MA" : "WN");
    // MA is what we owe (paid out), WN what is owed to us (paid in).
    const char* positive = x ? "WYPLATA" : "WPLATA";
    const char* negative = x ? "WPLATA" : "WYPLATA";
    // A negative amount goes to the opposite column as a positive one. With x and MA of -150,
    // WPLATA gets 150.
    if (amount >= 0)
      money(zap, positive, amount);
    else
      money(zap, negative, -amount);
    // SLRX rows take the document number and OPIS_FAK with kind "DO"; SLRY rows take the invoice
    // number and the item's own kind.
    if (x) {
      putIf(zap, "NUMER_DOS", fieldOr(items, "NUMER_DOS", Value()));
      putIf(zap, "RODZAJ_DOK", Value::character("DO"));
      putIf(zap, "TRESC", fieldOr(items, "OPIS_FAK", Value()));
    } else {
      putIf(zap, "NUMER_FAK", fieldOr(items, "NUMER_FAK", Value()));
      putIf(zap, "RODZAJ_DOK", fieldOr(items, "RODZAJ_DOK", Value()));
    }
    // Each appended row is flushed as soon as it is filled.
    zap.flush();
  }
  deleteEmptyPayments(zap);
  return true;
}

void intoCashDocument(BrowseContext& ctx, storage::WorkArea& items, storage::WorkArea& kpw, bool x) {
  const Value* kind = ctx.runtime.variables.find("_AA");
  const std::string aa = kind && kind->isCharacter() ? kind->text() : std::string();
  // _AA decides which amounts a cash document takes. With neither "KP" nor "KW", no amount is
  // written.
  const bool receipt = aa == "KP", payment = aa == "KW";
  const auto& dates = ctx.runtime.settings.dates;
  for (std::uint32_t r : ctx.marks) {
    items.goTo(r);
    if (!kpw.append()) continue;
    putIf(kpw, "NR_KON", fieldOr(items, "NR_KON", Value()));
    putIf(kpw, "NUMER_FAK", fieldOr(items, "NUMER_FAK", Value()));
    putIf(kpw, "RODZAJ_DOK", fieldOr(items, "RODZAJ_DOK", Value()));
    if (x) {
      putIf(kpw, "NUMER_DOS", fieldOr(items, "NUMER_DOS", Value()));
      const Value d = fieldOr(items, "DATA_FAK", Value::date(storage::Date()));
      putIf(kpw, "TRESC",
            Value::character(text(items, "OPIS_FAK") + "  " + (d.isDate() ? d.dateValue().toText(dates) : "")));
      const double ma = number(items, "MA");
      // With x, MA 200 in a "KW" document gives WYPLATA 200, and MA -50 in a "KP" document gives
      // WPLATA 50. MA 200 in a "KP" document writes no amount.
      if (ma >= 0 && payment) money(kpw, "WYPLATA", ma);
      if (ma < 0 && receipt) money(kpw, "WPLATA", -ma);
    } else {
      const Value d = fieldOr(items, "DATA_DOK", Value::date(storage::Date()));
      putIf(kpw, "TRESC",
            Value::character(text(items, "RODZAJ_DOK") + "-" + text(items, "NUMER_FAK") + " " +
                             (d.isDate() ? d.dateValue().toText(dates) : "") + "    (K)"));
      // Without x, a non-negative WN is paid in on a "KP" document, and a negative WN is paid out
      // as a positive amount on a "KW" document.
      const double wn = number(items, "WN");
      if (wn >= 0 && receipt) money(kpw, "WPLATA", wn);
      if (wn < 0 && payment) money(kpw, "WYPLATA", -wn);
    }
    kpw.flush();
  }
  deleteEmptyPayments(kpw);
}

}  // namespace

bool SLRXY(BrowseContext& ctx, const RecordPickerCall& call, bool x) {
  storage::Runtime& rt = ctx.runtime;
  console::Console& c = ctx.console;
  // The settlement frame also takes Tab and saves the last row, which the payment prompt
  // overwrites.
  RecordPick pick(ctx, call, true);
  if (!pick.opens()) return true;
  storage::WorkArea& items = pick.dictionary();
  const BrowseOptions o = pick.options([&ctx](int k) { DAJ_REKXY(ctx, k); });
  auto w = pickWindow(ctx, o);
  if (!w) return true;
  // Rows are copied only when the list is left with Esc while marks exist.
  const bool escaped = DOEDIT(ctx, w) == 0;
  if (!escaped || ctx.marks.empty()) return true;
  const int zap = rt.workspace.areaOf("ZAP_R");
  const int kpw = rt.workspace.areaOf("KPW_P_R");
  if (zap == 0 && kpw == 0) return true;
  // When both ZAP_R and KPW_P_R are open, ZAP_R is used.
  storage::WorkArea& payments = *rt.workspace.area(zap != 0 ? zap : kpw);
  // Both copy loops move the items table through the marked records, so its record is remembered
  // and put back afterwards.
  const std::uint32_t here = items.recno();
  const bool done =
      zap != 0 ? intoPayments(ctx, items, payments, x) : (intoCashDocument(ctx, items, payments, x), true);
  items.goTo(here);
  if (!done) return true;  // the frame puts the last row back
  const Value* edit = rt.variables.find("_EDIT_BLO");
  // The colour becomes _EDIT_BLO when that is character text, otherwise the console's colour text.
  c.setColour(edit && edit->isCharacter() ? edit->text() : c.colourText());
  console::CLEARBUFFER(c);
  // After the buffer is cleared, a single space is queued as the next key the caller reads.
  c.pushKey(' ');
  return true;
}

}  // namespace browse
