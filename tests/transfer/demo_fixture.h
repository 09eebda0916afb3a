// One demo installation per test suite, written into a temp directory for a
// fixed day, and small readers over its tables.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "run_fixture.h"
#include "storage/runtime.h"
#include "support/temp_dir.h"
#include "transfer/demo/demo_install.h"
#include "transfer/tables/program_tables.h"

namespace demo_test {

// 14 May 2026: an ordinary month of 31 days.
inline storage::Date installDay() { return storage::Date::fromYmd(2026, 5, 14); }

class DemoInstallationTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = std::make_unique<testing_support::TempDir>();
    inst_ = std::make_unique<transfer::demo::DemoInstallation>(
        transfer::demo::installDemo(dir_->file("demo"), installDay()));
  }
  static void TearDownTestSuite() {
    inst_.reset();
    dir_.reset();
  }
  static const transfer::demo::DemoInstallation& inst() { return *inst_; }
  static const transfer::demo::DemoLayout& layout() { return inst_->layout; }

 private:
  static inline std::unique_ptr<testing_support::TempDir> dir_;
  static inline std::unique_ptr<transfer::demo::DemoInstallation> inst_;
};

// Every record of a table (natural order) as field name → value.
struct Row {
  std::vector<std::pair<std::string, storage::Value>> fields;
  const storage::Value& operator[](const std::string& name) const {
    for (const auto& f : fields)
      if (f.first == name) return f.second;
    throw std::out_of_range("no field " + name);
  }
};

inline std::vector<Row> readRows(const std::string& path) {
  storage::Runtime rt{storage::DriveMap{}};
  std::vector<Row> rows;
  if (rt.workspace.use(path, storage::OpenOptions{false, true}) != storage::OpenStatus::Ok) {
    ADD_FAILURE() << "cannot open " << path;
    return rows;
  }
  storage::WorkArea& a = *rt.workspace.current();
  for (a.goTop(); !a.eof(); a.skip(1)) {
    Row r;
    for (int i = 1; i <= a.fieldCount(); ++i) r.fields.emplace_back(a.field(i).name, a.get(i));
    rows.push_back(std::move(r));
  }
  return rows;
}

inline std::string trimmed(const storage::Value& v) {
  std::string s = v.text();
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Start-up's part: CONFIPO into its variables, _KONTA_ROZ from the chart.
inline void loadConfiguration(storage::Runtime& rt, const transfer::demo::DemoLayout& layout) {
  using storage::Value;
  auto trim = [](const std::string& s) {
    const std::size_t b = s.find_first_not_of(' ');
    return b == std::string::npos ? std::string() : s.substr(b, s.find_last_not_of(' ') - b + 1);
  };
  const auto conf = readRows(layout.program + "CONFIPO.DBF");
  ASSERT_EQ(conf.size(), 1u);
  for (const auto& f : transfer::tables::configFields()) {
    Value v = conf[0][f.field.name];
    using L = transfer::tables::ConfigLoad;
    if (f.load == L::Trimmed) v = Value::character(trim(v.text()));
    if (f.load == L::Flag) {
      const bool on = v.text() == "T";
      v = f.variable == "_SYM_DOK2" ? Value::number(on ? 2 : 1) : Value::logical(on);
    }
    rt.variables.setPublic(f.variable, v);
  }
  std::string settled;
  for (const auto& r : readRows(layout.ledger + "PLAN.DBF"))
    if (r["ROZLICZANE"].text() == "T" || r["ROZLICZANE"].text() == "t") settled += "|" + r["KONTO_SYN"].text();
  rt.variables.setPublic("_KONTA_ROZ", Value::character(settled));
  rt.variables.setPublic("_OPERATOR", Value::character("COM"));
  rt.variables.setPublic("_TMIES", Value::character("05"));
  rt.variables.setPublic("_BLAD", Value::logical(false));
}

// A fresh demo installation; the tests copy into its work directory the
// source tables a kind reads, as the run's network copy leaves them.
class DemoWork {
 public:
  DemoWork() : inst_(transfer::demo::installDemo(dir_.file("demo"), installDay())) {}
  const transfer::demo::DemoLayout& layout() const { return inst_.layout; }
  void copy(const std::string& table) { std::filesystem::copy_file(layout().source + table, layout().work + table); }
  // The program directory is current from here to the end of the test.
  void enterProgram() { cd_.emplace(layout().program); }

 private:
  testing_support::TempDir dir_;
  transfer::demo::DemoInstallation inst_;
  std::optional<run_test::InDirectory> cd_;
};

}  // namespace demo_test
