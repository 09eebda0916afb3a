// Small installations for the start-up and transfer-run tests: a program
// directory with CONFIPO (everything off unless a test switches it on), EDIT
// and QPZAP, a source, work and ledger directory with the station directory,
// all written from the table layouts; and a headless run of the real
// pobranie program in its program directory.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "storage/runtime.h"
#include "support/temp_dir.h"
#include "transfer/tables/ledger_tables.h"
#include "transfer/tables/program_tables.h"
#include "transfer/tables/source_tables.h"
#include "transfer/tables/table_writer.h"

namespace run_test {

using transfer::tables::TableWriter;

inline storage::Value txt(const std::string& s) { return storage::Value::character(s); }

class MiniInstall {
 public:
  // `config`: CONFIPO fields by name (text values) over the defaults.
  explicit MiniInstall(const std::map<std::string, std::string>& config = {}, bool withOptional = true) {
    for (const char* d : {"PROGRAM", "FAKTURO", "ROBOCZY", "LEDGO", "LEDGO/#01"})
      std::filesystem::create_directories(dir.file(d));
    std::map<std::string, std::string> values = {{"SCIE_VAT", "..\\FAKTURO\\"},
                                                 {"SCIE_MAG", "..\\ROBOCZY\\"},
                                                 {"SCIE_LEDGO", "..\\LEDGO\\"},
                                                 {"SCIE_FIR", "..\\LEDGO\\"},
                                                 {"SCIE_ZAL", "..\\FAKTURO\\"},
                                                 {"SIEC", "T"},
                                                 {"WSPOL_FIR", "T"},
                                                 {"WYCIAGI", " "}};
    for (const auto& [k, v] : config) values[k] = v;
    auto def = transfer::tables::configuration();
    if (!withOptional) {
      std::erase_if(def.fields, [](const storage::FieldSpec& f) { return f.name.rfind("OSOBNO_S", 0) == 0; });
    }
    std::vector<TableWriter::Field> fields;
    for (const auto& [k, v] : values) {
      if (k == "ILE_KAS")
        fields.push_back({k, storage::Value::number(std::stod(v))});
      else
        fields.push_back({k, txt(v)});
    }
    {
      TableWriter w(rt, program(), def);
      w.add(fields);
      w.finish();
    }
    transfer::tables::writeEmpty(rt, program(), transfer::tables::columnLayouts());
    transfer::tables::writeEmpty(rt, program(), transfer::tables::cashTemplate());
    transfer::tables::writeEmpty(rt, ledger(), transfer::tables::contractorDictionary());
    {
      TableWriter plan(rt, ledger(), transfer::tables::chartOfAccounts());
      plan.add({{"KONTO_SYN", txt("201")}, {"ROZLICZANE", txt("T")}});
      plan.add({{"KONTO_SYN", txt("100")}, {"ROZLICZANE", txt("N")}});
      plan.add({{"KONTO_SYN", txt("202")}, {"ROZLICZANE", txt("t")}});
      plan.finish();
    }
  }

  std::string program() const { return dir.file("PROGRAM"); }
  std::string source() const { return dir.file("FAKTURO"); }
  std::string work() const { return dir.file("ROBOCZY"); }
  std::string ledger() const { return dir.file("LEDGO"); }

  // An empty source table of a layout (or with the given records).
  void sourceTable(const transfer::tables::TableDef& def,
                   const std::vector<std::vector<TableWriter::Field>>& records = {}) {
    TableWriter w(rt, source(), def);
    for (const auto& r : records) w.add(r);
    w.finish();
  }

  // Names of the files in the work directory, sorted.
  std::vector<std::string> workFiles() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(work())) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  testing_support::TempDir dir;
  storage::Runtime rt{storage::DriveMap{}};
};

struct RunResult {
  int status = -1;
  std::string output;
  std::string frames;  // the whole frames file
  std::string finalFrame() const {
    auto p = frames.rfind("--- final ---\n");
    return p == std::string::npos ? std::string() : frames.substr(p + 14);
  }
  std::string lastFrame() const {
    auto p = frames.rfind("--- frame ");
    return p == std::string::npos ? std::string() : frames.substr(p);
  }
};

// Runs pobranie in `programDir` with a key script on the fixed day `now`.
// Keys for a whole demo run: the period dialog taken as offered, then every
// kind's question answered `answer`, each followed by Enters to spare. A
// question ignores Enter; the Enters accept the offered journal numbers,
// acknowledge messages and skip the cash registers' pause, and the last
// one closes the run.
// A run that adds contractors is asked whether to review them first: N.
inline std::string everyKindAnswered(char answer = 'T', bool newContractors = true) {
  std::string keys = "{Enter}{Enter}{Enter}{Enter}{Enter}";
  if (newContractors) keys += "N";
  for (int question = 0; question < 25; ++question)
    keys += answer + std::string("{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}");
  return keys;
}

inline RunResult runPobranie(const std::string& programDir, const std::string& keys, const std::string& now,
                             const std::string& label = "TEST") {
  testing_support::TempDir io;
  testing_support::writeFile(io.file("keys.txt"), keys);
  RunResult r;
  const std::string command = "cd '" + programDir + "' && POBRANIE_TONES=1 POBRANIE_NOW=" + now + " " + POBRANIE_PATH +
                              " --keys " + io.file("keys.txt") + " --frames " + io.file("frames.txt") + " " + label +
                              " 2>&1";
  r.status = testing_support::runCommand(command, &r.output);
  r.frames = testing_support::readFile(io.file("frames.txt"));
  return r;
}

// Start-up reads the configuration relative to the program directory:
// the current directory for the scope.
class InDirectory {
 public:
  explicit InDirectory(const std::string& dir) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~InDirectory() { std::filesystem::current_path(old_); }

 private:
  std::filesystem::path old_;
};

inline int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

}  // namespace run_test
