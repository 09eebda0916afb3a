/*
 * Implements operator sign-in and the password checks around it. ensureOperatorPublics creates the
 * operator publics with defaults, and _HASLO from specialPassword. OPERATOR reads a typed
 * password, finds its record in SL_OPE, verifies the signature and fills the publics through
 * takeOperator. NOWY_OPE shows an idle clock until a key and then runs OPERATOR. ZMIANA_OPE wraps
 * that for the menu's F11, throwing OperationAbandoned when sign-in fails so MENU redraws the
 * level. HASLO and HP ask for a password whose expected value comes from HASLA, the publics, or
 * the caller.
 */
#include "console/operators.h"

#include <cstdlib>
#include <filesystem>
#include <random>

#include "console/boxes.h"
#include "console/clock.h"
#include "console/operator_tables.h"
#include "console/password_cipher.h"
#include "console/password_prompt.h"
#include "console/record_signature.h"
#include "storage/codepage.h"
#include "storage/text_helpers.h"

namespace console {

using namespace storage::literals;
using storage::Value;

namespace {

constexpr double kSignInWaitSeconds = 10;
constexpr double kIdleStepSeconds = 5;

void setIfMissing(storage::Runtime& rt, std::string_view name, Value v) {
  if (!rt.variables.findPublic(name)) rt.variables.setPublic(name, std::move(v));
}

// The setting's text, upper-cased, when it is one to six characters.
std::string passwordSetting(const char* name) {
  // The environment text is converted from UTF-8 to code page 852, upper-cased and right-trimmed.
  // Anything longer than kPasswordLength is ignored.
  const char* env = std::getenv(name);
  if (!env) return {};
  std::string code = storage::trimmedRight(storage::cp852::upper(storage::cp852::fromUtf8(env)));
  return code.size() <= kPasswordLength ? code : std::string();
}

// Fills the publics from the operator record the table stands on.
void takeOperator(storage::Runtime& rt, storage::WorkArea& a) {
  // _NR_OPE is the record number of the operator's row. The till defaults to "01" when NR_KASY is
  // blank. _UDOCEZAK is false when the second character of BIERNY is '*' or '!'.
  auto& v = rt.variables;
  v.setPublic("_OPERATOR", Value::character(storage::trimmedRight(fieldText(a, "KOD"))));
  v.setPublic("_NR_OPE", Value::number(a.recno(), 5, 0));
  v.setPublic("_PRIORYTET", Value::number(fieldNumber(a, "PRIORYTET"), 2, 0));
  v.setPublic("_NAZWISKO", Value::character(fieldText(a, "NAZWA")));
  const std::string flags = fieldText(a, "BIERNY", " ");
  v.setPublic("_BIERNY", Value::character(flags));
  std::string till = storage::trimmedRight(fieldText(a, "NR_KASY"));
  v.setPublic("_KASA_OPE", Value::character(till.empty() ? "01" : till));
  const bool blocked = flags.size() > 1 && (flags[1] == '*' || flags[1] == '!');
  v.setPublic("_UDOCEZAK", Value::logical(!blocked));
}

}  // namespace

// The first source that gives a value wins: a non-blank HASLO in CONFIG's first record
// (upper-cased), then the environment setting, then the console's service code.
std::string specialPassword(Console& c, storage::Runtime& rt) {
  if (tableExists(rt, "CONFIG")) {
    ScopedTable t(c, rt, "CONFIG", "R!");
    if (t.ok() && t.area().lastRec() > 0) {
      t.area().goTop();
      std::string stored = storage::trimmedRight(fieldText(t.area(), "HASLO"));
      if (!stored.empty()) return storage::cp852::upper(stored);
    }
  }
  if (std::string setting = passwordSetting("POBRANIE_OPTIONS_PASSWORD"); !setting.empty()) return setting;
  return c.serviceCode();
}

// Only missing publics are created, so a signed-in operator's values are kept. _HASLO is checked
// last because computing it may open CONFIG.
void ensureOperatorPublics(Console& c, storage::Runtime& rt) {
  setIfMissing(rt, "_OPERATOR", Value::character(""));
  setIfMissing(rt, "_NR_OPE", Value::number(0, 5, 0));
  setIfMissing(rt, "_PRIORYTET", Value::number(0, 2, 0));
  setIfMissing(rt, "_NAZWISKO", Value::character(""));
  setIfMissing(rt, "_BIERNY", Value::character(" "));
  setIfMissing(rt, "_KASA_OPE", Value::character("01"));
  setIfMissing(rt, "_UDOCEZAK", Value::logical(true));
  if (!rt.variables.findPublic("_HASLO")) rt.variables.setPublic("_HASLO", Value::character(specialPassword(c, rt)));
}

std::string stationFlagFile(storage::Runtime& rt) { return storage::varText(rt, "_SC") + "FLAGA"; }

void removeStationFlag(storage::Runtime& rt) {
  // The flag belongs to this station's session; it may not exist at all.
  try {
    rt.workspace.erase(stationFlagFile(rt));
  } catch (...) {
  }
}

// The slot-th record of HASLA replaces the expected password when its value is set. Before
// transformation it is padded to kPasswordLength. A slot of 0 or less, or past the last record,
// keeps _HASLO.
bool HASLO(Console& c, storage::Runtime& rt, int slot) {
  ensureOperatorPublics(c, rt);
  std::string expected = storage::varText(rt, "_HASLO");
  if (tableExists(rt, "HASLA")) {
    ScopedTable t(c, rt, "HASLA", "R!");
    if (t.ok() && slot > 0 && static_cast<std::uint32_t>(slot) <= t.area().lastRec()) {
      t.area().goTo(static_cast<std::uint32_t>(slot));
      std::string stored = fieldText(t.area(), "HASLO");
      if (!isUnsetPassword(stored)) {
        stored.resize(kPasswordLength, ' ');
        expected = storage::trimmedRight(transformText(stored));
      }
    }
  }
  return HA(c, expected);
}

bool HP(Console& c, std::string_view expected, const Value& columnValue) {
  // The expected text "BEEP  ", with two trailing blanks, only beeps and passes.
  if (expected == "BEEP  ") {
    c.tone(880, 0.5);
    return true;
  }
  // A nil, blank, zero or empty-date column value needs no password.
  const bool empty =
      columnValue.isNil() || (columnValue.isCharacter() && storage::trimmedRight(columnValue.text()).empty()) ||
      (columnValue.isNumeric() && columnValue.num() == 0) || (columnValue.isDate() && columnValue.dateValue().empty());
  if (empty) return true;
  return HA(c, expected);
}

bool OPERATOR(Console& c, storage::Runtime& rt) {
  ensureOperatorPublics(c, rt);
  std::string typed;
  {
    ConsoleStateGuard state(c);
    Screen& s = c.screen();
    c.setColour("N/W");
    const Attr attr = c.standard();
    s.box(10, 35, 12, 44, kDoubleFrame, attr, true);
    s.write(11, 37, "******", attr);
    c.setCursorShape(kCursorNormal);
    s.setCursor(11, 37);
    // Up to kPasswordLength characters, upper-cased in code page 852; Enter ends early.
    while (typed.size() < kPasswordLength) {
      // waitKey returns 0 when ten seconds pass without a key.
      const int k = c.waitKey(kSignInWaitSeconds);
      if (k == 0) {
        // Nobody at the station: the program ends rather than wait signed out.
        s.clear(makeAttr(7, 0));
        s.setCursor(0, 0);
        throw ProgramExit{0};
      }
      if (k == key::Esc) return false;
      if (k == key::Enter) break;
      if (k == key::Backspace) {
        if (!typed.empty()) typed.pop_back();
      } else if (k >= 32 && k <= 255 && k != key::CtrlBackspace) {
        typed += static_cast<char>(storage::cp852::toUpper(static_cast<unsigned char>(k)));
      } else {
        continue;  // keys that type nothing
      }
      s.setCursor(11, 37 + static_cast<int>(typed.size()));
    }
  }
  // The typed text is converted to its stored form and then blanked. The stored form is looked up
  // with an exact seek on the index SL_OPE_H.
  const std::string stored = storedPassword(typed);
  typed.assign(typed.size(), ' ');
  ScopedTable t(c, rt, "SL_OPE", "R!", {"SL_OPE_H"});
  if (!t.ok()) return false;
  if (!t.area().seek(Value::character(stored), false)) {
    QKE(c, "Złe hasło operatora !"_cp);
    rt.variables.setPublic("_NR_OPE", Value::number(0, 5, 0));
    return false;
  }
  // A found record whose signature fails counts as no sign-in; the operator number is reset to 0
  // as for a wrong password.
  if (!SZYFR(c, rt, 0)) {
    rt.variables.setPublic("_NR_OPE", Value::number(0, 5, 0));
    return false;
  }
  takeOperator(rt, t.area());
  return true;
}

bool NOWY_OPE(Console& c, storage::Runtime& rt) {
  Screen& s = c.screen();
  const SavedRect saved = s.save(0, 0, Screen::kRows - 1, Screen::kCols - 1);
  std::minstd_rand random(std::random_device{}());
  // The clock goes on a random row 2..18 and column 0..59, moving every five seconds until Esc,
  // Enter or Space is pressed.
  std::uniform_int_distribution<int> row(2, 18), col(0, 59);
  int k = 0;
  do {
    s.clear(c.standard());
    const LocalTime now = localNow();
    char time[8];
    std::snprintf(time, sizeof time, "%02d:%02d", now.hour % 100, now.minute % 100);
    s.write(row(random), col(random), time, c.standard());
    k = c.waitKey(kIdleStepSeconds);
  } while (k != key::Esc && k != key::Enter && k != key::Space);
  s.clear(c.standard());
  const bool ok = OPERATOR(c, rt);
  // The saved screen comes back only after a successful sign-in.
  if (ok) s.restore(saved);
  return ok;
}

void DAJOPE(Console& c, storage::Runtime& rt) {
  // The first three characters of the operator code, at the top right of row 0.
  c.screen().write(0, 76, storage::varText(rt, "_OPERATOR").substr(0, 3), c.standard());
}

void ZMIANA_OPE(Console& c, storage::Runtime& rt) {
  c.tone(440, 2);
  ConsoleStateGuard state(c);
  auto showCode = [&] {
    // The colour is _EKRA_BLO when it is set, otherwise the screen colour.
    c.setColour(storage::varText(rt, "_EKRA_BLO").empty() ? c.screenColour : storage::varText(rt, "_EKRA_BLO"));
    DAJOPE(c, rt);
  };
  // An operator change while the operator table is in use would pull the
  // table from under the routine using it.
  if (rt.workspace.areaOf("SL_OPE") == 0) {
    if (!NOWY_OPE(c, rt)) {
      c.tone(220, 2);
      removeStationFlag(rt);
      showCode();
      // MENU catches this exception and shows the level again, with the flag file removed.
      throw OperationAbandoned{};
    }
    c.tone(880, 2);
    QK(c, std::string("Nowy operator : ") + storage::varText(rt, "_OPERATOR") + " !");
    // Four Esc presses are queued for the key waits that follow the change.
    for (int i = 0; i < 4; ++i) c.pushKey(key::Esc);
  }
  showCode();
}

}  // namespace console
