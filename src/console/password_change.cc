/*
 * Lets the signed-in operator replace his own password, lets a browser's password column store a
 * new one in the selected table, and replaces CONFIG's options password. Each password is read
 * through readPassword into a hidden six-place field. The first two store it in the form
 * storedPassword gives, while the options password is kept upper-cased as typed. Typed buffers are
 * overwritten with blanks once used. Operator and password records are written through
 * storeLocked, which positions, locks with RBLOK, stores and commits. Scans by operator code or
 * for a duplicate run in natural order and put the previous order back.
 */
#include "console/password_change.h"

#include <vector>

#include "console/boxes.h"
#include "console/operator_tables.h"
#include "console/operators.h"
#include "console/password_cipher.h"
#include "console/read_modal.h"
#include "console/table_open.h"
#include "storage/codepage.h"
#include "storage/text_helpers.h"

namespace console {

using namespace storage::literals;
using storage::Value;

namespace {

// The stored password of the current record, as six bytes.
std::string storedOf(storage::WorkArea& a) {
  std::string s = fieldText(a, "HASLO");
  // Pads with blanks or cuts to six, so a shorter or longer field still compares byte for byte
  // with storedPassword's six-byte result.
  s.resize(kPasswordLength, ' ');
  return s;
}

// Reads a password with stars shown; false on Esc. `valid` may refuse.
bool readPassword(Console& c, int row, int col, std::string& typed, FieldCheck valid = {}) {
  // The field starts as six blanks, matching the six places of the "XXXXXX" picture; whatever
  // typed held before is discarded.
  typed.assign(kPasswordLength, ' ');
  std::vector<Field> fields;
  fields.emplace_back("HASLO", row, col, valueAccess(typed), "XXXXXX");
  fields.back().reader = GETPASSWORD;
  fields.back().postBlock = std::move(valid);
  READMODAL(c, fields);
  return fields.back().exitState != GetExit::Escape;
}

// Whether some record other than `self` holds this stored password. The
// whole table is read: a browser may show it in any order. The record
// pointer moves.
bool passwordTaken(storage::WorkArea& a, const std::string& stored, std::uint32_t self) {
  const int order = a.order();
  a.setOrder(0);
  bool taken = false;
  // The caller's own record is skipped, so storing the password he already has is accepted; the
  // loop stops at the first other match.
  for (a.goTop(); !a.eof() && !taken; a.skip(1)) taken = a.recno() != self && storedOf(a) == stored;
  // Only the order is restored; the record pointer is left at eof or on the match, which is why
  // callers go back to their record.
  a.setOrder(order);
  return taken;
}

void storeLocked(Console& c, storage::Runtime& rt, storage::WorkArea& a, std::uint32_t recno, const std::string& stored,
                 bool dated) {
  // Positioning on recno first makes the lock, the put and the commit apply to that record
  // whatever the pointer was.
  a.goTo(recno);
  RBLOK(c, rt);
  a.put("HASLO", Value::character(stored));
  // fieldPos returns 0 when the table has no DATA_ZM column, in which case only HASLO changes.
  if (dated && a.fieldPos("DATA_ZM") != 0) a.put("DATA_ZM", Value::date(storage::Date::today()));
  a.commit();
  a.unlock();
}

}  // namespace

void ZMIANA_HASLA(Console& c, storage::Runtime& rt) {
  // The guard also restores the console when the wrong-password path throws ProgramExit.
  ConsoleStateGuard state(c);
  Screen& s = c.screen();
  s.clear(c.standard());
  const std::string title = "█▓▓▒▒░░  ZMIANA HASŁA OPERATORA  ░░▒▒▓▓█"_cp;
  // Centred by byte count, e.g. 80 columns and a 40-byte title start at column 20.
  s.write(0, (Screen::kCols - static_cast<int>(title.size())) / 2, title, c.standard());

  ScopedTable t(c, rt, "SL_OPE", "S", {"SL_OPE_H"});
  if (!t.ok()) return;
  storage::WorkArea& a = t.area();
  const std::string code = storage::trimmedRight(storage::varText(rt, "_OPERATOR"));
  std::uint32_t self = 0;
  const int previousOrder = a.order();
  // The table is opened with the SL_OPE_H index, so the code search switches to natural order and
  // takes the first record whose trimmed KOD equals the trimmed _OPERATOR.
  a.setOrder(0);
  for (a.goTop(); !a.eof(); a.skip(1))
    if (storage::trimmedRight(fieldText(a, "KOD")) == code) {
      self = a.recno();
      break;
    }
  a.setOrder(previousOrder);
  // No record for _OPERATOR: the function returns without a prompt.
  if (self == 0) return;

  const std::string askOld = "Podaj dotychczasowe hasło operatora : "_cp;
  s.write(2, 0, askOld, c.standard());
  std::string typed;
  if (!readPassword(c, 2, static_cast<int>(askOld.size()), typed)) return;
  a.goTo(self);
  // storedPassword upper-cases and pads, so typing the old password in lower case still matches.
  const bool right = storedPassword(typed) == storedOf(a);
  typed.assign(typed.size(), ' ');
  if (!right) {
    QKE(c, "Niewłaściwe hasło !"_cp);
    // Tables are closed and the screen cleared before the exit so the program ends with nothing
    // open.
    rt.workspace.closeAll();
    s.clear(c.standard());
    removeStationFlag(rt);
    throw ProgramExit{0};
  }

  s.fill(2, 0, 2, Screen::kCols - 1, ' ', c.standard());
  const std::string askNew = "Podaj nowe hasło : "_cp;
  s.write(2, 0, askNew, c.standard());
  std::string fresh;
  const bool given = readPassword(c, 2, static_cast<int>(askNew.size()), fresh, [&](Field& f) {
    const Value v = f.varGet();
    const std::string text = v.isCharacter() ? storage::trimmedRight(v.text()) : std::string();
    // A false result keeps the cursor in the field. The seek goes through the HASLO index, so it
    // also finds the operator's own record and his current password is refused as well.
    return !text.empty() && !a.seek(Value::character(storedPassword(text)), false);
  });
  if (!given) return;
  const std::string stored = storedPassword(storage::trimmedRight(fresh));
  fresh.assign(fresh.size(), ' ');
  storeLocked(c, rt, a, self, stored, false);
}

void HASLO_OPE(Console& c, storage::Runtime& rt) {
  storage::WorkArea* a = rt.workspace.current();
  if (!a) return;
  const std::uint32_t self = a->recno();
  std::string typed;
  {
    ConsoleStateGuard state(c);
    // The password is read at the cursor, over the browser's cell; the guard's scope ends before
    // any message or write.
    if (!readPassword(c, c.screen().row(), c.screen().col(), typed)) return;
  }
  const std::string stored = storedPassword(storage::trimmedRight(typed));
  typed.assign(typed.size(), ' ');
  const std::string alias = a->alias();
  if (alias == "SL_OPE") {
    // passwordTaken moves the record pointer, hence the goTo(self) before the message or the
    // store.
    const bool taken = passwordTaken(*a, stored, self);
    a->goTo(self);
    if (taken) {
      QKE(c, "Błąd CRC. Wprowadź inne haslo."_cp);
      return;
    }
    storeLocked(c, rt, *a, self, stored, false);
  } else if (alias == "OPE_HAS" || alias == "HASLA") {
    // An unchanged password is not rewritten, so DATA_ZM keeps its old date.
    if (stored != storedOf(*a)) storeLocked(c, rt, *a, self, stored, true);
  } else {
    // Any other table gets the stored form without lock or commit.
    a->put("HASLO", Value::character(stored));
  }
}

}  // namespace console

namespace console {

bool changeOptionsPassword(Console& c, storage::Runtime& rt) {
  ConsoleStateGuard state(c);
  ScopedTable t(c, rt, "CONFIG", "F");
  if (!t.ok()) return false;
  Screen& s = c.screen();
  s.fill(2, 0, 6, Screen::kCols - 1, ' ', c.standard());
  const std::string ask = "Hasło "_cp;
  s.write(2, 0, ask, c.standard());
  std::string first, second;
  // Typed passwords are wiped from memory on every way out.
  struct Wipe {
    std::string& a;
    std::string& b;
    ~Wipe() {
      a.assign(a.size(), ' ');
      b.assign(b.size(), ' ');
    }
  } wipe{first, second};
  // An entry that is only blanks counts as empty; the second entry is not checked separately
  // because it must equal the first.
  if (!readPassword(c, 2, static_cast<int>(ask.size()), first) || storage::trimmedRight(first).empty()) return false;
  s.write(4, 0, "Powtórz hasło "_cp, c.standard());
  s.write(6, 0, ask, c.standard());
  if (!readPassword(c, 6, static_cast<int>(ask.size()), second)) return false;
  // Both entries are upper-cased and padded before the comparison, so "abc" and "ABC" agree and
  // are stored as "ABC   ".
  first = storage::cp852::upper(first);
  second = storage::cp852::upper(second);
  first.resize(kPasswordLength, ' ');
  second.resize(kPasswordLength, ' ');
  // QTN is asked only when the two entries agree.
  if (first != second || !QTN(c, "Akceptujesz nowe hasło ?"_cp)) return false;
  storage::WorkArea& a = t.area();
  a.goTop();
  // An empty CONFIG gets a record appended; if appending fails nothing is stored.
  if (a.eof() && !a.append()) return false;
  a.put("HASLO", Value::character(first));
  a.commit();
  return true;
}

}  // namespace console
