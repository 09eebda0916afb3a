// dbtool: maintenance of tables for administrators and tests.
//   dbtool info TABLE            structure and record count
//   dbtool dump TABLE [--all]    records as text, fields separated by '|'
//   dbtool create [--force] TABLE "NAME C 10 0, KWOTA N 12 2, ..."
//                                an existing table is replaced only with --force
//   dbtool eval [--table TABLE [--record N]] EXPR   value as "TYPE value";
//                                a division by zero gives 0, with a note
//   dbtool ntx / check / reindex / index / seek      index files (dbtool_index.cc)
//   dbtool [--keys SCRIPT [--frames FILE]] browse TABLE [--set SET] [--view VIEW]
//          [--index NTX...] [--open TABLE [NTX...]]... [--edit]
//                                       the browser (dbtool_browse.cc)
//   dbtool report TABLE --set SET --view VIEW ...    prints a table (dbtool_report.cc)
//   dbtool recover [--force] PROGRAM_DIR  rolls back an interrupted day (dbtool_recover.cc)
// Exit status: 0 success, 1 a data problem, 2 a usage error.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dbtool_browse.h"
#include "dbtool_common.h"
#include "dbtool_index.h"
#include "dbtool_recover.h"
#include "dbtool_report.h"
#include "storage/codepage.h"
#include "storage/error.h"
#include "storage/expr/evaluator.h"
#include "storage/expr/number_format.h"
#include "storage/lock_layout.h"
#include "storage/platform/file.h"
#include "storage/runtime.h"

namespace dbtool {

namespace {

// True when another open holds the table exclusively; false when the opens
// elsewhere are shared ones (or cannot be told apart any more).
bool exclusiveElsewhere(storage::Runtime& rt, const std::string& path) {
  auto native = rt.workspace.resolveTable(storage::cp852::fromUtf8(path));
  storage::platform::File file;
  if (!native || storage::platform::File::open(*native, storage::platform::File::Access::ReadOnly, &file) != 0)
    return true;
  // A shared open holds a read lock on the open-mode byte, an exclusive one
  // a write lock: only the latter keeps a read lock out.
  return file.isLockedElsewhere(storage::kOpenModeLockOffset, 1, storage::platform::LockKind::Read);
}

}  // namespace

storage::WorkArea& openTable(storage::Runtime& rt, const std::string& path, bool readOnly, bool exclusive) {
  rt.workspace.select(0);
  auto status = rt.workspace.use(storage::cp852::fromUtf8(path), storage::OpenOptions{exclusive, readOnly});
  switch (status) {
    case storage::OpenStatus::Ok:
      return *rt.workspace.current();
    case storage::OpenStatus::NotFound:
      throw std::runtime_error("table not found: " + path);
    case storage::OpenStatus::SharingViolation:
      if (exclusive && !exclusiveElsewhere(rt, path))
        throw std::runtime_error("table is open elsewhere in shared use; this command needs it exclusively: " + path);
      throw std::runtime_error("table is in exclusive use elsewhere: " + path);
    case storage::OpenStatus::AccessDenied:
      throw std::runtime_error("access denied: " + path);
    default:
      throw std::runtime_error("cannot open table: " + path);
  }
}

std::string dumpValue(const storage::Value& v, char type) {
  if (type == 'C' || type == 'M') {
    std::string s = v.text();
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return storage::cp852::toUtf8(s);
  }
  return v.debugString();
}

}  // namespace dbtool

namespace {

using namespace dbtool;
using storage::cp852::fromUtf8;
using storage::cp852::toUtf8;

const char* kUsageText =
    "usage: dbtool info TABLE\n"
    "       dbtool dump TABLE [--all]\n"
    "       dbtool create [--force] TABLE \"NAME TYPE LENGTH DECIMALS, ...\"\n"
    "       dbtool eval [--table TABLE [--record N]] EXPR\n"
    "       dbtool ntx INDEX\n"
    "       dbtool check TABLE INDEX...\n"
    "       dbtool reindex TABLE INDEX...\n"
    "       dbtool index TABLE INDEX \"KEY\" [\"CONDITION\"]\n"
    "       dbtool seek TABLE INDEX VALUE\n"
    "       dbtool [--keys SCRIPT [--frames FILE]] browse TABLE [--set SET] [--view VIEW]\n"
    "              [--index NTX...] [--open TABLE [NTX...]]... [--edit]\n"
    "       dbtool [--keys SCRIPT [--frames FILE]] report TABLE --set SET --view VIEW\n"
    "              [--variant N] [--title TEXT] [--station DIR]\n"
    "       dbtool recover [--force] PROGRAM_DIR\n";

int cmdInfo(storage::Runtime& rt, const std::vector<std::string>& args) {
  if (args.size() != 1) throw UsageError("info takes one table");
  auto& area = openTable(rt, args[0]);
  const auto& h = area.table().header();
  std::printf("table: %s\n", area.table().path().c_str());
  std::printf("version: 0x%02X\n", h.version);
  std::printf("last update: %04d-%02d-%02d\n", h.updateYear + 1900, h.updateMonth, h.updateDay);
  std::printf("records: %u\n", area.lastRec());
  std::printf("header length: %u\n", h.headerLength);
  std::printf("record length: %u\n", h.recordLength);
  std::printf("fields: %d\n", area.fieldCount());
  for (int i = 1; i <= area.fieldCount(); ++i) {
    const auto& f = area.field(i);
    std::printf("%3d %-10s %c %5d %2d\n", i, toUtf8(f.name).c_str(), f.type, f.length, f.decimals);
  }
  return kOk;
}

int cmdDump(storage::Runtime& rt, const std::vector<std::string>& args) {
  bool all = false;
  std::vector<std::string> rest;
  for (const auto& a : args) {
    if (a == "--all")
      all = true;
    else
      rest.push_back(a);
  }
  if (rest.size() != 1) throw UsageError("dump takes one table");
  if (all) rt.settings.deletedHidden = false;
  auto& area = openTable(rt, rest[0]);
  std::string line;
  if (all) line = "*|";
  for (int i = 1; i <= area.fieldCount(); ++i) {
    if (i > 1) line += '|';
    line += toUtf8(area.field(i).name);
  }
  std::cout << line << '\n';
  area.evalRecords({}, [&] {
    line.clear();
    if (all) line = area.deleted() ? "*|" : " |";
    for (int i = 1; i <= area.fieldCount(); ++i) {
      if (i > 1) line += '|';
      line += dumpValue(area.get(i), area.field(i).type);
    }
    std::cout << line << '\n';
  });
  return kOk;
}

// "NAME C 10 0, KWOTA N 12 2, DATA D, OK L"
storage::Structure parseStructure(const std::string& spec) {
  storage::Structure s;
  std::stringstream all(spec);
  std::string item;
  while (std::getline(all, item, ',')) {
    std::stringstream words(item);
    std::string name, type;
    int length = -1, decimals = 0;
    if (!(words >> name)) continue;
    if (!(words >> type) || type.size() != 1) throw UsageError("field '" + name + "' needs a type letter");
    char t = static_cast<char>(std::toupper(static_cast<unsigned char>(type[0])));
    if (!(words >> length)) {
      if (t == 'D')
        length = 8;
      else if (t == 'L')
        length = 1;
      else if (t == 'M')
        length = 10;
      else
        throw UsageError("field '" + name + "' needs a length");
    }
    words >> decimals;
    s.push_back({storage::cp852::upper(fromUtf8(name)), t, length, decimals});
  }
  if (s.empty()) throw UsageError("no fields given");
  return s;
}

int cmdCreate(storage::Runtime& rt, const std::vector<std::string>& args) {
  bool force = false;
  std::vector<std::string> rest;
  for (const auto& a : args) {
    if (a == "--force")
      force = true;
    else
      rest.push_back(a);
  }
  if (rest.size() != 2) throw UsageError("create takes a table and a structure");
  const storage::Structure structure = parseStructure(rest[1]);
  // The name is looked up as opening it would (any letter case), so an
  // existing table is found under whatever spelling it was given.
  auto native = rt.workspace.resolveTable(fromUtf8(rest[0]));
  if (!force && native && storage::platform::fileExists(*native))
    throw std::runtime_error("table already exists: " + toUtf8(*native) + " (--force replaces it)");
  rt.workspace.create(fromUtf8(rest[0]), structure);
  return kOk;
}

// "TYPE value": text as it stands, numbers without leading blanks, dates
// YYYYMMDD (blank when empty), logicals T/F, arrays with their length.
std::string describeValue(const storage::Value& v) {
  std::string out(1, storage::typeLetter(v.type()));
  out += ' ';
  switch (v.type()) {
    case storage::ValueType::Character:
      return out + toUtf8(v.text());
    case storage::ValueType::Numeric:
      return out + storage::expr::trimmedNumber(v.numeric());
    case storage::ValueType::Array:
      return out + "{" + std::to_string(v.arrayValue()->size()) + "}";
    default:
      return out + v.debugString();
  }
}

int cmdEval(storage::Runtime& rt, const std::vector<std::string>& args) {
  std::string table, expression;
  long record = 0;
  bool haveExpression = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--table" && i + 1 < args.size()) {
      table = args[++i];
    } else if (args[i] == "--record" && i + 1 < args.size()) {
      char* end = nullptr;
      record = std::strtol(args[++i].c_str(), &end, 10);
      if (*end != '\0' || record < 1) throw UsageError("--record needs a record number");
    } else if (!haveExpression) {
      expression = args[i];
      haveExpression = true;
    } else {
      throw UsageError("eval takes one expression");
    }
  }
  if (!haveExpression) throw UsageError("eval needs an expression");
  if (record && table.empty()) throw UsageError("--record needs --table");
  if (!table.empty()) {
    auto& area = openTable(rt, table);
    if (record) {
      if (static_cast<std::uint32_t>(record) > area.lastRec())
        throw std::runtime_error("no record " + std::to_string(record));
      area.goTo(static_cast<std::uint32_t>(record));
    } else {
      area.goTop();
    }
  }
  // The program's error handler turns a division by zero into 0 and goes
  // on; so does the tool, saying so. Every other error stops it.
  bool zeroDivisor = false;
  storage::ErrorSystem::Guard handler(rt.errors, [&](const storage::ErrorDescription& d) {
    if (d.genCode != storage::GenCode::ZeroDiv) throw storage::Error(d);
    zeroDivisor = true;
    return storage::ErrorAnswer::substitute(storage::Value::number(0));
  });
  storage::Value v = storage::expr::evaluate(rt, fromUtf8(expression));
  std::cout << describeValue(v) << '\n';
  if (zeroDivisor) std::fputs("dbtool: note: division by zero replaced by 0\n", stderr);
  return kOk;
}

}  // namespace

int main(int argc, char** argv) {
  if (dbtool::isBrowseCommand(argc, argv)) return dbtool::runBrowse(argc, argv);
  if (dbtool::isReportCommand(argc, argv)) return dbtool::runReportCommand(argc, argv);
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    std::fputs(kUsageText, args.empty() ? stderr : stdout);
    return args.empty() ? kUsage : kOk;
  }
  const std::map<std::string, std::function<int(storage::Runtime&, const std::vector<std::string>&)>> commands = {
      {"info", cmdInfo},   {"dump", cmdDump},       {"create", cmdCreate}, {"eval", cmdEval}, {"ntx", cmdNtx},
      {"check", cmdCheck}, {"reindex", cmdReindex}, {"index", cmdIndex},   {"seek", cmdSeek}, {"recover", cmdRecover}};
  auto it = commands.find(args[0]);
  if (it == commands.end()) {
    std::fprintf(stderr, "dbtool: unknown command '%s'\n%s", args[0].c_str(), kUsageText);
    return kUsage;
  }
  try {
    storage::Runtime rt;
    return it->second(rt, std::vector<std::string>(args.begin() + 1, args.end()));
  } catch (const UsageError& e) {
    std::fprintf(stderr, "dbtool: %s\n%s", e.what(), kUsageText);
    return kUsage;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "dbtool: %s\n", e.what());
    return kDataProblem;
  }
}
