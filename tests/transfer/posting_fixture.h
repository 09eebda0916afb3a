// A small installation for the posting engine and the purchase generator,
// built in a temp directory from the table layouts: program directory with
// POBDEK, work directory with DOS_N and KON, ledger tables of May 2026 and
// the contractor dictionary. Public variables are set as start-up and the
// transfer run set them; ZAKUPY runs on a headless console.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "../console/headless_console.h"
#include "console/backend.h"
#include "console/error_handler.h"
#include "demo_fixture.h"
#include "storage/expr/evaluator.h"
#include "storage/runtime.h"
#include "support/python_peer.h"
#include "support/temp_dir.h"
#include "transfer/generators/purchases.h"
#include "transfer/tables/ledger_tables.h"
#include "transfer/tables/program_tables.h"
#include "transfer/tables/source_tables.h"
#include "transfer/tables/table_writer.h"

namespace posting_test {

using demo_test::readRows;
using demo_test::Row;
using demo_test::trimmed;
using storage::Date;
using storage::Value;
namespace tables = transfer::tables;

inline Value txt(const std::string& s) { return Value::character(s); }
inline Value n(double v) { return Value::number(v); }
inline Date may(int day) { return Date::fromYmd(2026, 5, day); }

struct RuleRow {
  std::string kod, sym, kwota, wn, ma, tresc, wyroznik, termin, data, nrRej;
};

struct Invoice {
  std::string nrKon, opis;
  Date received;  // DATA_WPL
  double net1 = 0, vat1 = 0, net2 = 0, brut = 0;
  Date invoiceDate = may(2), due = may(30);
};

struct Contractor {
  std::string nr, name, town, id;
};

// The plainest purchase rules: net and VAT on the debit side, the gross
// amount owed to the supplier on the credit side, settled by invoice number.
inline std::vector<RuleRow> purchaseRules() {
  return {
      {"Z", "Z", "WART_NET1", "\"300-01\"", "", "\"Zakup \"+OPIS_FAK", "", "", "DATA_FAK", "Z1"},
      {"Z", "", "WART_VAT1", "\"221\"", "", "\"VAT \"+OPIS_FAK", "", "", "DATA_FAK", "Z1"},
      {"Z", "", "WART_NET1+WART_VAT1", "", "\"202-01\"", "\"Dostawca \"+FIRMY->NAZWA_KON", "OPIS_FAK", "TERMIN",
       "DATA_FAK", "Z1"},
      {"Y", "Y", "WART_NET2", "\"402\"", "\"202-01\"", "\"Usluga \"+OPIS_FAK", "OPIS_FAK", "TERMIN", "DATA_FAK", ""},
  };
}

// Walks the index over the table: every record once, keys ascending, each
// key found again by a seek.
inline void expectIndexConsistent(const std::string& table, const std::string& index, const std::string& key) {
  SCOPED_TRACE(index);
  storage::Runtime r{storage::DriveMap{}};
  ASSERT_EQ(r.workspace.use(table + ".DBF", storage::OpenOptions{true, true}), storage::OpenStatus::Ok);
  r.workspace.openIndex(index);
  storage::WorkArea& a = *r.workspace.current();
  std::set<std::uint32_t> seen;
  std::vector<std::string> keys;
  for (a.goTop(); !a.eof() && seen.size() <= a.lastRec(); a.skip(1)) {
    const std::string k = storage::expr::evaluate(r, key).text();
    if (!keys.empty()) {
      EXPECT_LE(keys.back(), k) << "record " << a.recno();
    }
    keys.push_back(k);
    EXPECT_TRUE(seen.insert(a.recno()).second) << "record " << a.recno() << " twice";
  }
  EXPECT_EQ(seen.size(), a.lastRec());
  for (const std::string& k : keys) EXPECT_TRUE(a.seek(txt(k), false)) << "key '" << k << "' not found";
  r.workspace.closeAll();
  // The maintenance tool's full check agrees: structure, order, one key per
  // record, each key equal to its expression.
  std::string report;
  EXPECT_EQ(testing_support::runCommand(std::string(DBTOOL_PATH) + " check '" + table + ".DBF' '" + index + "' 2>&1",
                                        &report),
            0)
      << report;
}

// Every index file of the ledger tables of the month in `ledger`.
inline void expectLedgerIndexesConsistent(const std::string& ledger) {
  std::vector<tables::TableDef> defs = tables::monthlyLedgerTables("05");
  for (const auto& d : {tables::accounts(), tables::turnovers(), tables::settlements()}) defs.push_back(d);
  for (const auto& def : defs)
    for (const auto& index : def.indexes) expectIndexConsistent(ledger + def.name, ledger + index.file, index.key);
}

// A generator call under the program's error handler (ERRORSYS), as the
// program makes it: a table error no routine recovered from is handed to
// the handler, and Quit ends the program.
struct HandledRun {
  bool exited = false;  // the operator chose Quit
  std::string frames;   // every frame, UTF-8
  std::string report;   // the error report file, when one was written
};

// Runs `call` on a headless console driven by `keys`, with `r` kept for
// the caller to look at afterwards; error reports go to `stationDir`.
inline HandledRun runHandled(storage::Runtime& r, const std::string& keys, const std::string& stationDir,
                             const std::function<void(console::Console&)>& call) {
  HandledRun out;
  testing_support::HeadlessConsole hc(keys);
  std::filesystem::create_directories(stationDir);
  console::ErrorSystem es(hc.console, r);
  console::ERRORSYS(es);
  es.station.stationDir = stationDir;
  try {
    call(hc.console);
  } catch (const console::ProgramExit& e) {
    out.exited = e.status == 1;
  } catch (const storage::Error& e) {
    storage::ErrorDescription d = e.description();
    d.canRetry = d.canDefault = d.canSubstitute = false;
    try {
      es.handle(d);
    } catch (const console::ProgramExit& x) {
      out.exited = x.status == 1;
    }
  }
  out.frames = hc.framesFile();
  for (const auto& f : std::filesystem::directory_iterator(stationDir))
    if (f.path().extension() == ".prn") out.report = testing_support::readFile(f.path().string());
  return out;
}

class PostingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* d : {"PROGRAM", "ROBOCZY", "LEDGO", "LEDGO/FIRMY"})
      std::filesystem::create_directories(dir.file(d));
    program = dir.file("PROGRAM") + "/";
    work = dir.file("ROBOCZY") + "/";
    ledger = dir.file("LEDGO") + "/";
    firmy = dir.file("LEDGO/FIRMY") + "/";
    emptyLedger(true);
    writePlan({{"201", "999-99", "T"},
               {"202", "999-99", "T"},
               {"221", "999", ""},
               {"300", "999-99", ""},
               {"402", "999", ""}});
    writeFirmy({{"00001", "Alfa", "Krakow", "123-456-78-90"}, {"00002", "Beta", "Opole", "555-666-77-88"}});
    writeKon({{"00001", "Alfa", "Krakow", "123-456-78-90"}, {"00002", "Beta", "Opole", "555-666-77-88"}});
    writeRules(purchaseRules());
    writeInvoices({});
  }

  void writePlan(const std::vector<std::array<std::string, 3>>& rows) {
    tables::TableWriter w(rt, ledger, tables::chartOfAccounts());
    for (const auto& r : rows) w.add({{"KONTO_SYN", txt(r[0])}, {"STRUKTURA", txt(r[1])}, {"ROZLICZANE", txt(r[2])}});
    w.finish();
  }
  void writeContractors(const std::string& where, const tables::TableDef& def, const std::vector<Contractor>& rows) {
    tables::TableWriter w(rt, where, def);
    for (const auto& r : rows)
      w.add({{"NR_KON", txt(r.nr)}, {"NAZWA_KON", txt(r.name)}, {"MIASTO", txt(r.town)}, {"ID_KON", txt(r.id)}});
    w.finish();
  }
  void writeFirmy(const std::vector<Contractor>& rows) {
    writeContractors(firmy, tables::contractorDictionary(), rows);
  }
  void writeKon(const std::vector<Contractor>& rows) { writeContractors(work, tables::sourceContractors(), rows); }
  void writeRules(const std::vector<RuleRow>& rows) {
    tables::TableWriter w(rt, program, tables::postingRules());
    for (const auto& r : rows)
      w.add({{"KOD", txt(r.kod)},
             {"SYM_DOK", txt(r.sym)},
             {"KWOTA", txt(r.kwota)},
             {"WN", txt(r.wn)},
             {"MA", txt(r.ma)},
             {"TRESC_DKR", txt(r.tresc)},
             {"WYROZNIK", txt(r.wyroznik)},
             {"TERMIN", txt(r.termin)},
             {"DATA", txt(r.data)},
             {"NR_REJ", txt(r.nrRej)}});
    w.finish();
  }
  void writeInvoices(const std::vector<Invoice>& rows) {
    tables::TableWriter w(rt, work, tables::purchases());
    for (const auto& r : rows)
      w.add({{"NR_KON", txt(r.nrKon)},
             {"OPIS_FAK", txt(r.opis)},
             {"DATA_FAK", Value::date(r.invoiceDate)},
             {"DATA_WPL", Value::date(r.received)},
             {"TERMIN", Value::date(r.due)},
             {"WART_NET1", n(r.net1)},
             {"WART_VAT1", n(r.vat1)},
             {"WART_NET2", n(r.net2)},
             {"WART_BRUT", n(r.brut)}});
    w.finish();
  }
  // Journal documents already in DOK_05 (number, day).
  void writeJournal(const std::vector<std::pair<std::string, Date>>& docs) {
    tables::TableWriter w(rt, ledger, tables::journalDocuments("05"));
    for (const auto& [number, day] : docs) w.add({{"SYM_DOK", txt(number)}, {"DATA_DOK", Value::date(day)}});
    w.finish();
  }
  void writeSettlements(const std::vector<std::tuple<std::string, std::string, double>>& rows) {
    tables::TableWriter w(rt, ledger, tables::settlements());
    for (const auto& [konto, wyr, saldo] : rows)
      w.add({{"KONTO", txt(konto)}, {"WYROZNIK", txt(wyr)}, {"SALDO", n(saldo)}});
    w.finish();
  }

  // The public variables start-up and the transfer run leave behind.
  void setRunVariables(storage::Runtime& r) {
    auto set = [&](const char* name, Value v) { r.variables.setPublic(name, std::move(v)); };
    set("_SCIE", txt(work));
    set("_SCIEZKA", txt(work));
    set("_SCIE_FK", txt(ledger));
    set("_SCIE_FIR", txt(firmy));
    set("_SC", txt(ledger + "#01/"));
    set("_WSP_FIR", txt(sharedDictionary ? "T" : "N"));
    set("_REJ_ZAK", txt(register_ ? "T" : "N"));
    set("_NR_REJ_Z", txt("Z1"));
    set("_NAZWA1_Z", txt("Zakup towarow"));
    set("_NAZWA2_Z", txt("Zakup uslug"));
    set("_SYM_DOK2", n(symbolWidth));
    set("_OPERATOR", txt("COM"));
    set("_KONTA_ROZ", txt("|201|202"));
    set("_TMIES", txt("05"));
    set("_MM", txt("TEST"));
    set("_BLAD", Value::logical(false));
  }

  // The month's journal, postings and register empty again; with
  // `withTotals` also the accounts, turnovers and settlements.
  void emptyLedger(bool withTotals, const std::string& month = "05") {
    for (const auto& def : tables::monthlyLedgerTables(month)) tables::writeEmpty(rt, ledger, def);
    if (!withTotals) return;
    for (const auto& def : {tables::accounts(), tables::turnovers(), tables::settlements()})
      tables::writeEmpty(rt, ledger, def);
  }

  struct Outcome {
    bool result = false;
    bool blad = false;
    std::vector<std::string> frames;
  };

  // One call of ZAKUPY for kind 'Z' or 'Y' over May `from`..`to`.
  Outcome run(const std::string& keys, char kind = 'Z', int from = 1, int to = 31) {
    testing_support::HeadlessConsole hc(keys);
    storage::Runtime r{storage::DriveMap{}};
    setRunVariables(r);
    Outcome o;
    o.result = transfer::generators::ZAKUPY(hc.console, r, {"05", may(from), may(to), program}, kind,
                                            kind == 'Z' ? "Zakup towarow" : "Zakup uslug");
    o.blad = r.variables.find("_BLAD")->logicalValue();
    o.frames = hc.frames();
    return o;
  }

  std::vector<Row> rows(const std::string& table) { return readRows(ledger + table + ".DBF"); }

  // Every index file of the ledger tables orders every record by its key.
  void expectIndexesConsistent() { expectLedgerIndexesConsistent(ledger); }

  // An independent reader reads every ledger table with the same count.
  void expectPeerReads() {
    for (const char* t : {"DKR_05", "DOK_05", "REJ_05", "KONTA", "OBROTY", "ROZLICZ"}) {
      SCOPED_TRACE(t);
      testing_support::Json out = testing_support::runPythonPeer("read_dbfread.py", {ledger + t + ".DBF"});
      EXPECT_EQ(out["live"].size(), rows(t).size());
    }
  }

  testing_support::TempDir dir;
  storage::Runtime rt{storage::DriveMap{}};
  std::string program, work, ledger, firmy;
  bool sharedDictionary = true;
  bool register_ = true;
  int symbolWidth = 1;
};

}  // namespace posting_test
