#include "transfer/contractors/nowy_kon.h"

#include <stdexcept>

#include "console/boxes.h"
#include "console/table_open.h"
#include "storage/codepage.h"
#include "transfer/run_helpers.h"

namespace transfer::contractors {

using namespace storage::literals;
using storage::Value;

namespace {

// Row 22 names each contractor as it is added.
constexpr int kProgressRow = 22;

// The contractor's fields written to the dictionary and to the list of new
// contractors (which leaves out the bank account).
constexpr const char* kCopied[] = {"NAZWA_KON", "NAZWA_KON2", "MIASTO",    "ADRES", "KOD",
                                   "NAZWA_BAN", "KONTO_BAN",  "GRUPA_KON", "ID_KON"};

storage::WorkArea& areaOf(storage::Runtime& rt, std::string_view alias) {
  storage::WorkArea* a = rt.workspace.byAlias(alias);
  if (!a) throw std::logic_error("NOWY_KON: alias " + std::string(alias) + " is not open");
  return *a;
}

// Contractor numbers have five digits.
constexpr double kHighestNumber = 99999;

// False when the dictionary has no free number left: the contractor is not
// added (a row of asterisks would be one number for all of them).
bool addContractor(console::Console& c, storage::Runtime& rt, std::string_view code) {
  storage::WorkArea& kon = areaOf(rt, "KON");
  const double next = varNumber(rt, "_NOWY_NR");
  if (next > kHighestNumber) return false;
  c.screen().write(kProgressRow, 0,
                   kon.get("NR_KON").text() + " " + kon.get("ID_KON").text() + " - " + kon.get("NAZWA_KON").text() +
                       std::string(20, ' '),
                   c.standard());
  c.refresh();
  const Value number = Value::character(console::TRANS0(next, 5));

  const int previous = rt.workspace.selected();
  rt.workspace.select(rt.workspace.areaOf("FIRMY"));
  console::APPE_BLOK(c, rt);
  storage::WorkArea& firmy = *rt.workspace.current();
  firmy.put("NR_KON", number);
  for (const char* field : kCopied) firmy.put(field, kon.get(field));
  // Written at once: the indexes then find the contractor when it is met
  // again, and the ledger's own programs see it when the lock ends.
  firmy.flush();

  storage::WorkArea& fir = areaOf(rt, "FIR");
  fir.append();
  fir.put("NR_KON", number);
  for (const char* field : kCopied)
    if (std::string_view(field) != "KONTO_BAN") fir.put(field, kon.get(field));
  fir.put("SKROT", Value::character(std::string(code)));
  fir.flush();
  rt.workspace.select(previous);

  rt.variables.setPublic("_NOWY_NR", Value::number(next + 1));
  return true;
}

}  // namespace

std::string taxKeyPrefix(std::string_view id) {
  std::string key;
  for (char ch : id)
    if (ch != '-') key += ch;
  return key.find_first_not_of(' ') == std::string::npos ? std::string() : key;
}

void NOWY_KON(console::Console& c, storage::Runtime& rt, std::string_view code, const storage::Date& first,
              const storage::Date& last) {
  storage::Variables::Frame frame(rt.variables, "NOWY_KON", 1);
  const std::string dateField = code == "DOS" ? "DATA_WPL" : code == "SPR" ? "DATA_DOK" : "DATA_ZAP";
  storage::WorkArea& documents = areaOf(rt, "FAKTURO");
  storage::WorkArea& firmy = areaOf(rt, "FIRMY");
  storage::WorkArea& kon = areaOf(rt, "KON");
  const int previous = rt.workspace.selected();
  rt.workspace.select(rt.workspace.areaOf("FAKTURO"));
  rt.workspace.setRelation("KON", "NR_KON");

  bool numbersLeft = true;
  frame.setLine(2);
  documents.seek(Value::character(first.dtos()), true);
  for (; !documents.eof(); documents.skip(1)) {
    const storage::Date day = documents.get(dateField).dateValue();
    if (day > last) break;
    if (storage::trimmed(documents.get("NR_KON").text()).empty()) continue;
    // A contractor number the source dictionary does not know would add a
    // blank contractor to an empty dictionary: such documents add nothing.
    if (kon.eof()) continue;
    if (!firmy.seek(Value::character(taxKeyPrefix(kon.get("ID_KON").text())), false)) {
      frame.setLine(3);
      if (!addContractor(c, rt, code) && numbersLeft) {
        numbersLeft = false;
        console::QKE(c, "Brak wolnego numeru kontrahenta w słowniku FIRMY !"_cp);
      }
    }
  }
  documents.clearRelations();
  rt.workspace.select(previous);
}

}  // namespace transfer::contractors
