/*
 * Computes and checks record signatures: the TEST field of the current record must equal
 * recordSignature of the record's code and its rounded PRIORYTET. SZYFR with a mode either
 * verifies that field or writes it for the current record of the selected area. The service form
 * of SZYFR asks for a table, a record number and a priority, opens the table, moves to the record,
 * signs it through mode 1 and commits.
 */
#include "console/record_signature.h"

#include <cmath>
#include <vector>

#include "console/boxes.h"
#include "console/choice_menu.h"
#include "console/operator_tables.h"
#include "console/password_cipher.h"
#include "console/password_prompt.h"
#include "console/read_modal.h"
#include "console/small_routines.h"
#include "storage/codepage.h"

namespace console {

using namespace storage::literals;
using storage::Value;

std::string signedCode(storage::WorkArea& a) {
  // fieldPos gives 0 for a missing field, so KOD takes precedence over OPCJA.
  if (a.fieldPos("KOD") != 0) return fieldText(a, "KOD");
  if (const int pos = a.fieldPos("OPCJA"); pos != 0) {
    const Value v = a.get(pos);
    if (v.isNumeric()) return LICZBA(v);
    if (v.isCharacter()) {
      std::string text;
      for (char ch : v.text())
        if (ch != ' ') text += ch;
      return text;
    }
  }
  return {};
}

std::string expectedSignature(storage::WorkArea& a) {
  // The priority is rounded to the nearest integer, halves away from zero, so 2.5 signs as 3.
  return recordSignature(signedCode(a), static_cast<int>(std::lround(fieldNumber(a, "PRIORYTET"))));
}

bool signatureHolds(storage::WorkArea& a) {
  const int pos = a.fieldPos("TEST");
  if (pos == 0) return true;
  std::string stored = fieldText(a, "TEST");
  std::string expected = expectedSignature(a);
  // The field may be wider than the signature: the rest is blank padding.
  expected.resize(std::max(expected.size(), stored.size()), ' ');
  stored.resize(expected.size(), ' ');
  return stored == expected;
}

bool SZYFR(Console& c, storage::Runtime& rt, int mode) {
  storage::WorkArea* a = rt.workspace.current();
  if (!a) return true;
  if (mode == 1) {
    if (a->fieldPos("TEST") != 0) a->put("TEST", Value::character(expectedSignature(*a)));
    return true;
  }
  // Any mode other than 1 verifies.
  if (signatureHolds(*a)) return true;
  QKE(c, "Niedozwolona ingerencja w hasła i priorytety !"_cp);
  return false;
}

bool SZYFR(Console& c, storage::Runtime& rt) {
  if (!HA(c, c.serviceCode())) return false;
  ConsoleStateGuard state(c);
  Screen& s = c.screen();
  s.clear(c.standard());
  rt.workspace.closeAll();
  // _PRIORYTET is reset to 0 before the form, and it stays 0 when the service ends early.
  rt.variables.setPublic("_PRIORYTET", Value::number(0, 2, 0));

  static const std::vector<std::string> kTables = {"SL_OPE.DBF", "MENU.DBF"};
  const int table = HORIZMENU(c, 1, 0, "Zbiór :    "_cp, kTables, 1);
  if (table == 0) return false;
  double record = 0, priority = 0;
  s.write(2, 0, "Rekord :   ", c.standard());
  s.write(3, 0, "Priorytet :", c.standard());
  std::vector<Field> fields;
  fields.emplace_back("REKORD", 2, 12, valueAccess(record, 3, 0), "999");
  fields.emplace_back("PRIORYTET", 3, 12, valueAccess(priority, 2, 0), "99");
  READMODAL(c, fields);
  // Esc or a record number of zero ends the service without signing.
  if (c.lastKey() == key::Esc || record <= 0) return false;
  rt.variables.setPublic("_PRIORYTET", Value::number(priority, 2, 0));

  const std::string& name = kTables[static_cast<std::size_t>(table - 1)];
  // Drops the 4-character extension, so "MENU.DBF" opens as "MENU".
  ScopedTable t(c, rt, name.substr(0, name.size() - 4), "E");
  if (!t.ok()) return false;
  const auto recno = static_cast<std::uint32_t>(record);
  if (recno > t.area().lastRec()) return false;
  t.area().goTo(recno);
  // The signature uses the record's stored PRIORYTET; the priority typed in the form goes only
  // into _PRIORYTET.
  SZYFR(c, rt, 1);
  t.area().commit();
  return true;
}

}  // namespace console
