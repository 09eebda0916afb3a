// One demo installation per test suite, written into a temp directory for a
// fixed day, and small readers over its tables.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "storage/runtime.h"
#include "support/temp_dir.h"
#include "transfer/demo/demo_install.h"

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

}  // namespace demo_test
