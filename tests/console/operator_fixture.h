// A program directory for the operator routines: the operator table
// SL_OPE with its password index, made the current directory for the
// test's life (the routines name their tables as the program does), and a
// console driven by a key script.
#pragma once

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/password_cipher.h"
#include "console/toolkit_functions.h"
#include "headless_console.h"
#include "storage/runtime.h"

namespace testing_support {

// Changes the current directory and changes it back.
class CurrentDirectory {
 public:
  explicit CurrentDirectory(const std::string& path) {
    char buf[PATH_MAX];
    if (::getcwd(buf, sizeof buf)) previous_ = buf;
    if (::chdir(path.c_str()) != 0) ADD_FAILURE() << "chdir " << path;
  }
  ~CurrentDirectory() {
    if (!previous_.empty() && ::chdir(previous_.c_str()) != 0) std::abort();
  }
  CurrentDirectory(const CurrentDirectory&) = delete;
  CurrentDirectory& operator=(const CurrentDirectory&) = delete;

 private:
  std::string previous_;
};

struct OperatorRecord {
  std::string code;
  std::string name;
  std::string password;  // as the operator types it; stored transformed
  int priority;
};

// The operators every test starts with: a super-user and an ordinary one.
inline const std::vector<OperatorRecord>& standardOperators() {
  static const std::vector<OperatorRecord> ops = {
      {"ABC", "Anna Kowalska", "KOT", 10}, {"XYZ", "Jan Nowak", "PIES12", 5}, {"DEF", "Ewa Lis", "ALA", 3}};
  return ops;
}

// Field layout of SL_OPE in the tests: KOD C4, NAZWA C20, HASLO C6,
// PRIORYTET N2, BIERNY C2, NR_KASY C2, TEST C6.
inline constexpr int kPriorityOffset = 1 + 4 + 20 + 6;  // PRIORYTET inside a record, the deleted flag counted

class OperatorInstallation {
 public:
  explicit OperatorInstallation(const std::string& script,
                                const std::vector<OperatorRecord>& operators = standardOperators())
      : h(script), cwd(h.dir.path()) {
    writeOperators(operators);
    rt.variables.setPublic("_SC", storage::Value::character(h.dir.path() + "/"));
  }

  void writeOperators(const std::vector<OperatorRecord>& operators) {
    const std::string path = h.dir.file("SL_OPE.DBF");
    rt.workspace.create(path, {{"KOD", 'C', 4, 0},
                               {"NAZWA", 'C', 20, 0},
                               {"HASLO", 'C', 6, 0},
                               {"PRIORYTET", 'N', 2, 0},
                               {"BIERNY", 'C', 2, 0},
                               {"NR_KASY", 'C', 2, 0},
                               {"TEST", 'C', 6, 0}});
    rt.workspace.select(1);
    ASSERT_EQ(rt.workspace.use(path, storage::OpenOptions{true, false}), storage::OpenStatus::Ok);
    storage::WorkArea& a = *rt.workspace.current();
    for (const OperatorRecord& o : operators) {
      ASSERT_TRUE(a.append());
      a.put("KOD", storage::Value::character(o.code));
      a.put("NAZWA", storage::Value::character(o.name));
      a.put("HASLO", storage::Value::character(console::storedPassword(o.password)));
      a.put("PRIORYTET", storage::Value::number(o.priority, 2, 0));
      a.put("BIERNY", storage::Value::character(o.code == "DEF" ? " *" : "  "));
      a.put("TEST", storage::Value::character(console::recordSignature(o.code, o.priority)));
    }
    rt.workspace.createIndex(h.dir.file("SL_OPE_H"), "HASLO");
    rt.workspace.closeAll();
  }

  // Record offset of record n (1-based) in SL_OPE.DBF.
  std::size_t recordOffset(int n) const {
    const std::string bytes = readFile(h.dir.file("SL_OPE.DBF"));
    const std::size_t header = static_cast<unsigned char>(bytes[8]) | static_cast<unsigned char>(bytes[9]) << 8;
    const std::size_t length = static_cast<unsigned char>(bytes[10]) | static_cast<unsigned char>(bytes[11]) << 8;
    return header + length * static_cast<std::size_t>(n - 1);
  }

  // Rewrites bytes of the table file directly, as a table editor would.
  void patchTable(std::size_t offset, const std::string& bytes) {
    std::string file = readFile(h.dir.file("SL_OPE.DBF"));
    file.replace(offset, bytes.size(), bytes);
    writeFile(h.dir.file("SL_OPE.DBF"), file);
  }

  std::string publicText(const char* name) {
    const storage::Value* v = rt.variables.findPublic(name);
    return v && v->isCharacter() ? v->text() : std::string("<none>");
  }
  double publicNumber(const char* name) {
    const storage::Value* v = rt.variables.findPublic(name);
    return v && v->isNumeric() ? v->num() : -1;
  }

  // The stored HASLO of record n, read through the table layer.
  std::string storedHaslo(int n) {
    storage::Runtime other{storage::DriveMap{}};
    EXPECT_EQ(other.workspace.use(h.dir.file("SL_OPE.DBF"), {}), storage::OpenStatus::Ok);
    other.workspace.current()->goTo(static_cast<std::uint32_t>(n));
    return other.workspace.current()->get("HASLO").text();
  }

  HeadlessConsole h;
  CurrentDirectory cwd;
  storage::Runtime rt{storage::DriveMap{}};
};

}  // namespace testing_support
