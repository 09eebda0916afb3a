#include "transfer/startup.h"

#include "console/boxes.h"
#include "console/clock.h"
#include "console/colour_files.h"
#include "console/table_open.h"
#include "storage/codepage.h"
#include "storage/platform/file.h"
#include "storage/rollback_journal.h"
#include "transfer/config_check.h"
#include "transfer/day_writes.h"
#include "transfer/run_helpers.h"
#include "transfer/tables/program_tables.h"

namespace transfer {

using storage::Value;
using namespace storage::literals;

void setConventions(storage::Runtime& rt) {
  rt.settings.dates.century = false;
  rt.settings.deletedHidden = true;
  rt.settings.dates.epoch = 1950;
}

void createPublics(storage::Runtime& rt) {
  auto& v = rt.variables;
  v.setPublic("_WERSJA", Value::character(""));
  v.setPublic("_NOWY_NR", Value::number(0));
  v.setPublic("_KONTA_ROZ", Value::character(""));
  v.setPublic("_FIRM", Value::character(""));
  v.setPublic("_STARY", Value::logical(false));
  v.setPublic("_FIRMA", Value::character("***"));
  v.setPublic("_UWAGA", Value::character("A     "));
  v.setPublic("_OPERATOR", Value::character("COM"));
  v.setPublic("_SLOW_BLO", Value::character("W/N, N/W, N/N,,,,,W+/N"));
  v.setPublic("_EDIT_BLO", Value::character("W/N, N/W, N/N,,,,,W+/N"));
  v.setPublic("_EKRA_BLO", Value::character("W/N, N/W, N/N"));
  v.setPublic("APOLAVR", Value::array(std::make_shared<storage::Array>()));
}

std::string settlementAccounts(storage::Runtime& rt) {
  std::string out;
  storage::WorkArea& a = *rt.workspace.current();
  const int syn = a.fieldPos("KONTO_SYN"), flag = a.fieldPos("ROZLICZANE");
  for (a.goTop(); !a.eof(); a.skip(1)) {
    const std::string f = a.get(flag).text();
    if (!f.empty() && (f[0] == 'T' || f[0] == 't') && storage::trimmed(f).size() == 1) out += "|" + a.get(syn).text();
  }
  return out;
}

void loadConfigField(storage::Runtime& rt, std::size_t index) {
  const tables::ConfigField& cf = tables::configFields().at(index);
  storage::WorkArea& a = *rt.workspace.current();
  const int pos = a.fieldPos(cf.field.name);
  if (pos == 0) {
    // Only the optional switches may be missing; they are off then.
    if (cf.optional) {
      rt.variables.setPublic(cf.variable, Value::logical(false));
      return;
    }
    a.get(cf.field.name);  // raises: the configuration lacks a field
  }
  Value v = a.get(pos);
  switch (cf.load) {
    case tables::ConfigLoad::Plain:
      break;
    case tables::ConfigLoad::Trimmed:
      if (v.isCharacter()) v = Value::character(storage::trimmed(v.text()));
      break;
    case tables::ConfigLoad::Flag: {
      const bool on = v.isCharacter() && v.text() == "T";
      v = cf.field.name == "SYM_2" ? Value::number(on ? 2 : 1) : Value::logical(on);
      break;
    }
  }
  rt.variables.setPublic(cf.variable, v);
}

bool showsDatedNotice(const storage::Date& today) { return today < storage::Date::fromYmd(2018, 6, 30); }

namespace {

// Start-up ends without handing over: every table closed, the message (if
// any) shown in a box.
StartupResult refuse(console::Console& c, storage::Runtime& rt, std::string message) {
  rt.workspace.closeAll();
  if (!message.empty()) console::QKE(c, message);
  return {false, std::move(message)};
}

// Whether the real station directory holds rollback journals.
bool journalsWaiting(storage::Runtime& rt, const std::string& stationDir) {
  const auto dir = storage::resolvePath(stationDir, rt.workspace.drives());
  if (!dir) return false;
  for (const std::string& name : storage::platform::listDirectory(*dir))
    if (name.size() > 4 && storage::cp852::upper(name.substr(name.size() - 4)) == storage::kJournalExtension)
      return true;
  return false;
}

std::string cannotOpen(std::string_view table) { return "Nie można otworzyć zbioru "_cp + std::string(table) + " !"; }

}  // namespace

StartupResult STARTUP(console::ErrorSystem& es) {
  console::Console& c = es.console();
  storage::Runtime& rt = es.runtime();
  storage::Variables::Frame frame(rt.variables, "STARTUP", 1);

  setConventions(rt);
  createPublics(rt);
  c.screenColour = varText(rt, "_EKRA_BLO");
  c.screen().clear(c.standard());
  c.screen().setCursor(0, 0);

  // Every open below can fail after the error alert's Default (a missing
  // table, a directory that does not exist): start-up then ends with its
  // own message instead of working on a table that is not there.
  frame.setLine(4);
  rt.workspace.select(0);
  if (!console::USE_(c, rt, "EDIT", "E")) {
    StartupResult busy = refuse(c, rt, {});
    // Held by another program rather than missing or refused.
    busy.later = fileExists(rt, "EDIT");
    return busy;
  }
  rt.workspace.createIndex("EDIT", "BAZA");
  rt.workspace.close();

  frame.setLine(5);
  rt.workspace.select(0);
  if (!console::USE_(c, rt, "CONFIPO", "R!", "CONFIPO")) return refuse(c, rt, cannotOpen("CONFIPO"));
  if (std::string problem = configurationProblem(*rt.workspace.current()); !problem.empty())
    return refuse(c, rt, std::move(problem));
  const auto& fields = tables::configFields();
  for (std::size_t i = 0; i < static_cast<std::size_t>(tables::kConfigFieldsBeforeChart); ++i) loadConfigField(rt, i);
  const std::string ledger = varText(rt, "_SCIE_FK");
  rt.variables.setPublic("_SC", Value::character(ledger + "#01\\"));
  es.station.stationDir = ledger + "#01\\";
  es.station.operatorCode = varText(rt, "_OPERATOR");
  // Colours saved by the colour setup replace the defaults once the
  // station directory is known (its file comes first).
  console::loadSavedColours(c, rt);
  // A day an earlier run did not finish is taken back out before anything
  // reads the ledger. A dry run cannot do that (it writes nothing real) and
  // would preview a ledger that is not as it will be.
  if (rt.workspace.privateCopies() && journalsWaiting(rt, ledger + "#01\\")) {
    StartupResult waiting =
        refuse(c, rt, "Przebieg próbny niemożliwy: w katalogu stanowiska czeka przerwany dzień do przywrócenia."_cp);
    waiting.later = true;
    return waiting;
  }
  if (!recoverInterruptedDays(c, rt)) return refuse(c, rt, {});

  frame.setLine(7);
  rt.workspace.select(0);
  if (!console::USE_(c, rt, ledger + "PLAN", "R!")) return refuse(c, rt, cannotOpen(ledger + "PLAN"));
  rt.variables.setPublic("_KONTA_ROZ", Value::character(settlementAccounts(rt)));
  rt.workspace.close();

  frame.setLine(8);
  rt.workspace.select("CONFIPO");
  for (std::size_t i = tables::kConfigFieldsBeforeChart; i < fields.size(); ++i) loadConfigField(rt, i);
  rt.workspace.close();

  if (showsDatedNotice(console::localNow().date))
    console::QKE(c, "Zapłaty w BZ WBK od 23.04.2018 r. oznaczamy w systemie Fakturo cyfrą 1."_cp);
  return {true, {}};
}

StartupResult POBRANIE(console::ErrorSystem& es, std::string_view label, const RunOptions& options) {
  StartupResult started = STARTUP(es);
  if (started.started) started.run = transferRun(es.console(), es.runtime(), label, options);
  return started;
}

}  // namespace transfer
