// A small installation for the contractor update: the ledger's dictionary
// FIRMY with its four indexes, the source system's KON and documents in the
// work directory, and the public variables start-up leaves behind. The
// update runs in process on a headless console, in the program directory
// (where its scan index is built).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../console/headless_console.h"
#include "demo_fixture.h"
#include "posting_fixture.h"
#include "run_fixture.h"
#include "storage/runtime.h"
#include "support/temp_dir.h"
#include "transfer/contractors/contractor_update.h"
#include "transfer/tables/ledger_tables.h"
#include "transfer/tables/source_tables.h"
#include "transfer/tables/table_writer.h"

namespace contractor_test {

using demo_test::readRows;
using demo_test::Row;
using demo_test::trimmed;
using storage::Date;
using storage::Value;
namespace tables = transfer::tables;

inline Value txt(const std::string& s) { return Value::character(s); }
inline Date may(int day) { return Date::fromYmd(2026, 5, day); }

// One contractor of either dictionary; the further fields are filled from
// the name so that each can be told apart.
struct Firm {
  std::string nr, name, id;
};

// A source document: contractor number and date.
struct Doc {
  std::string nrKon;
  Date date;
};

// NR_KON, trimmed ID_KON (and SKROT) of each row, for short comparisons.
inline std::vector<std::string> summary(const std::vector<Row>& rows, bool withCode = false) {
  std::vector<std::string> out;
  for (const auto& r : rows)
    out.push_back(trimmed(r["NR_KON"]) + " " + trimmed(r["ID_KON"]) + (withCode ? " " + trimmed(r["SKROT"]) : ""));
  return out;
}

class ContractorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* d : {"PROGRAM", "ROBOCZY", "LEDGO/FIRMY"}) std::filesystem::create_directories(dir.file(d));
    program = dir.file("PROGRAM") + "/";
    work = dir.file("ROBOCZY") + "/";
    firmy = dir.file("LEDGO/FIRMY") + "/";
    writeFirmy({});
    writeKon({});
    vars = {{"_ILE_ZAK", "1"}, {"_SPR", " "},    {"_KASA", "N"},   {"_WIELE_KAS", "N"},
            {"_WYCIAG", " "},  {"_KOMPEN", "N"}, {"_WSP_FIR", "N"}};
  }

  static std::vector<tables::TableWriter::Field> firmFields(const Firm& f, bool withBank = true) {
    std::vector<tables::TableWriter::Field> out = {{"NR_KON", txt(f.nr)},
                                                   {"NAZWA_KON", txt(f.name)},
                                                   {"NAZWA_KON2", txt(f.name + " 2")},
                                                   {"MIASTO", txt("M-" + f.name)},
                                                   {"ADRES", txt("ul. " + f.name)},
                                                   {"KOD", txt("31-" + f.nr.substr(2))},
                                                   {"NAZWA_BAN", txt("Bank " + f.name)},
                                                   {"GRUPA_KON", txt("DOS")},
                                                   {"ID_KON", txt(f.id)}};
    if (withBank) out.push_back({"KONTO_BAN", txt("PL" + f.nr)});
    return out;
  }
  void writeFirmy(const std::vector<Firm>& rows) {
    tables::TableWriter w(rt, firmy, tables::contractorDictionary());
    for (const auto& f : rows) w.add(firmFields(f));
    w.finish();
  }
  void writeKon(const std::vector<Firm>& rows) {
    tables::TableWriter w(rt, work, tables::sourceContractors());
    for (const auto& f : rows) w.add(firmFields(f));
    w.finish();
  }
  // A source table of documents: its layout and its date field.
  void writeDocs(const tables::TableDef& def, const std::string& dateField, const std::vector<Doc>& docs) {
    tables::TableWriter w(rt, work, def);
    for (const auto& d : docs) w.add({{"NR_KON", txt(d.nrKon)}, {dateField, Value::date(d.date)}});
    w.finish();
  }
  void writePurchases(const std::vector<Doc>& docs) { writeDocs(tables::purchases(), "DATA_WPL", docs); }
  void writeSales(const std::vector<Doc>& docs) { writeDocs(tables::salesDocuments(), "DATA_DOK", docs); }
  void writePayments(const std::vector<Doc>& docs) { writeDocs(tables::payments(), "DATA_ZAP", docs); }
  void writeCash(const std::string& prefix, const std::string& reg, const std::vector<Doc>& docs) {
    writeDocs(tables::cashHeaders(prefix, reg), "DATA_ZAP", docs);
  }

  struct Outcome {
    bool goOn = false;
    std::vector<std::string> frames;
    std::string row5, row22;
    double nowyNr = 0;
    int freeArea = 0;
    // The review question came (answered N by the fixture unless the keys
    // answer it); its frames are not among `frames`.
    bool reviewAsked = false;
  };

  static bool isReviewQuestion(const std::string& frame) {
    return frame.find("WYKONAĆ wydruk danych o nowych kontrahentach ?") != std::string::npos;
  }

  // One update over May `from`..`to`; `setUp` may bind keys on the console.
  Outcome run(const std::string& keys = "", int from = 1, int to = 31,
              const std::function<void(console::Console&)>& setUp = {}) {
    run_test::InDirectory in(program);
    // A list with rows ends in the review question: N unless the keys say
    // (twice: a wait for a held table may take the first one).
    testing_support::HeadlessConsole hc(keys + "NN");
    if (setUp) setUp(hc.console);
    storage::Runtime r{storage::DriveMap{}};
    r.variables.setPublic("_SCIE_FIR", txt(firmy));
    r.variables.setPublic("_SCIEZKA", txt(work));
    r.variables.setPublic("_NOWY_NR", Value::number(0));
    for (const auto& [name, value] : vars) r.variables.setPublic(name, txt(value));
    for (const auto& [name, value] : numbers) r.variables.setPublic(name, Value::number(value));
    Outcome o;
    o.goOn = transfer::contractors::updateContractors(hc.console, r, may(from), may(to));
    for (const std::string& f : hc.frames()) {
      if (isReviewQuestion(f))
        o.reviewAsked = true;
      else
        o.frames.push_back(f);
    }
    o.row5 = hc.console.screen().rowText(5);
    o.row22 = hc.console.screen().rowText(22);
    o.nowyNr = r.variables.find("_NOWY_NR")->num();
    o.freeArea = r.workspace.firstFreeArea();
    return o;
  }

  std::vector<Row> dictionary() { return readRows(firmy + "FIRMY.DBF"); }
  std::vector<Row> newList() { return readRows(work + "FIR.DBF"); }

  // The dictionary and each of its four indexes pass our own walk and the
  // maintenance tool's check.
  void expectDictionaryConsistent() {
    for (const auto& index : tables::contractorDictionary().indexes)
      posting_test::expectIndexConsistent(firmy + "FIRMY", firmy + index.file, index.key);
  }

  testing_support::TempDir dir;
  storage::Runtime rt{storage::DriveMap{}};
  std::string program, work, firmy;
  std::map<std::string, std::string> vars;
  std::map<std::string, double> numbers;
};

}  // namespace contractor_test
