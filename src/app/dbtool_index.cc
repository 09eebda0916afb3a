// dbtool commands on index files:
//   ntx INDEX                       the header's fields
//   check TABLE INDEX...            structure and keys against the table
//   reindex TABLE INDEX...          rebuild from the stored expressions
//   index TABLE INDEX KEY [COND]    a new index
//   seek TABLE INDEX VALUE          the record a key value finds (exit 1: none)
#include "dbtool_index.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "dbtool_common.h"
#include "storage/codepage.h"
#include "storage/dos_path.h"
#include "storage/error.h"
#include "storage/index_tools.h"
#include "storage/ntx/ntx_bytes.h"
#include "storage/ntx/ntx_header.h"
#include "storage/platform/file.h"

namespace dbtool {

namespace {

using storage::cp852::fromUtf8;
using storage::cp852::toUtf8;

// Native path of an index argument, ".NTX" added without an extension.
std::string indexPath(storage::Runtime& rt, const std::string& arg) {
  auto native = rt.workspace.resolve(storage::withDefaultExtension(fromUtf8(arg), ".NTX"));
  if (!native) throw std::runtime_error("index path does not resolve: " + arg);
  return *native;
}

[[noreturn]] void problemIn(const std::string& file, const std::string& problem) {
  throw std::runtime_error(file + ": " + toUtf8(problem));
}

// The text field of a header page at `offset`, up to its zero byte.
std::string headerText(const std::uint8_t* page, std::size_t offset) {
  std::string s;
  for (std::size_t i = offset; i < offset + storage::ntx::kExpressionSize && page[i] != 0; ++i)
    s += static_cast<char>(page[i]);
  return toUtf8(s);
}

}  // namespace

int cmdNtx(storage::Runtime& rt, const Arguments& args) {
  namespace ntx = storage::ntx;
  if (args.size() != 1) throw UsageError("ntx takes one index file");
  const std::string path = indexPath(rt, args[0]);
  storage::platform::File file;
  if (int err = storage::platform::File::open(path, storage::platform::File::Access::ReadOnly, &file))
    throw std::runtime_error("cannot open index: " + path + " (OS error " + std::to_string(err) + ")");
  std::uint8_t b[ntx::kPageSize] = {};
  if (file.readAt(0, b, ntx::kPageSize) != static_cast<long>(ntx::kPageSize)) problemIn(path, "index header cut short");
  ntx::NtxHeader header;
  const std::string problem = ntx::NtxHeader::decode(b, &header);
  // A file without an index signature has no header fields to show.
  if ((ntx::get16(b) & ~ntx::kSignatureConditionBit) != ntx::kSignatureStandard) problemIn(path, problem);
  // The fields of an index header are shown as stored, even when they do
  // not add up, so a damaged header can be looked at.
  std::printf("signature: %u\n", ntx::get16(b));
  std::printf("update counter: %u\n", ntx::get16(b + 2));
  std::printf("root: %u\n", ntx::get32(b + 4));
  std::printf("free list: %u\n", ntx::get32(b + 8));
  std::printf("item size: %u\n", ntx::get16(b + 12));
  std::printf("key length: %u\n", ntx::get16(b + 14));
  std::printf("decimals: %u\n", ntx::get16(b + 16));
  std::printf("max entries: %u\n", ntx::get16(b + 18));
  std::printf("half: %u\n", ntx::get16(b + 20));
  std::printf("key: %s\n", headerText(b, ntx::kKeyExpressionOffset).c_str());
  std::printf("unique: %s\n", b[ntx::kUniqueOffset] ? "yes" : "no");
  std::printf("descending: %s\n", b[ntx::kDescendingOffset] ? "yes" : "no");
  const bool hasCondition = (ntx::get16(b) & ntx::kSignatureConditionBit) != 0;
  std::printf("condition: %s\n", hasCondition ? headerText(b, ntx::kConditionOffset).c_str() : "");
  std::fflush(stdout);
  if (!problem.empty()) problemIn(path, problem);
  return kOk;
}

int cmdCheck(storage::Runtime& rt, const Arguments& args) {
  if (args.size() < 2) throw UsageError("check takes a table and at least one index");
  openTable(rt, args[0]);
  const int area = rt.workspace.selected();
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string path = indexPath(rt, args[i]);
    storage::IndexCheck check = storage::checkIndex(rt.workspace, area, path);
    for (const auto& w : check.warnings) std::printf("%s: warning: %s\n", path.c_str(), toUtf8(w).c_str());
    std::fflush(stdout);
    if (!check.ok()) problemIn(path, check.problem);
    std::printf("%s: ok, %llu keys, %d levels\n", path.c_str(),
                static_cast<unsigned long long>(check.structure.entries), check.structure.depth);
  }
  return kOk;
}

int cmdReindex(storage::Runtime& rt, const Arguments& args) {
  if (args.size() < 2) throw UsageError("reindex takes a table and at least one index");
  openTable(rt, args[0], false, true);
  const int area = rt.workspace.selected();
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string path = indexPath(rt, args[i]);
    storage::rebuildIndex(rt.workspace, path);
    // What was written is checked as strictly as our writer promises.
    storage::IndexCheck check = storage::checkIndex(rt.workspace, area, path, true);
    if (!check.ok()) problemIn(path, "rebuilt index does not check: " + check.problem);
    std::printf("%s: rebuilt, %llu keys\n", path.c_str(), static_cast<unsigned long long>(check.structure.entries));
  }
  return kOk;
}

int cmdIndex(storage::Runtime& rt, const Arguments& args) {
  if (args.size() != 3 && args.size() != 4) throw UsageError("index takes a table, an index, a key and a condition");
  openTable(rt, args[0], false, true);
  const std::string path = indexPath(rt, args[1]);
  rt.workspace.createIndex(path, fromUtf8(args[2]), args.size() == 4 ? fromUtf8(args[3]) : std::string());
  rt.workspace.current()->clearOrders();
  storage::ntx::NtxVerifyResult r = storage::ntx::verifyNtx(path, {true, {}});
  if (!r.ok()) problemIn(path, "new index does not check: " + r.problem);
  std::printf("%s: %llu keys\n", path.c_str(), static_cast<unsigned long long>(r.entries));
  return kOk;
}

int cmdSeek(storage::Runtime& rt, const Arguments& args) {
  if (args.size() != 3) throw UsageError("seek takes a table, an index and a value");
  storage::WorkArea& area = openTable(rt, args[0]);
  rt.workspace.openIndex(indexPath(rt, args[1]));
  const std::string& text = args[2];
  storage::Value value;
  switch (area.indexOrder(1).keyType) {
    case 'N': {
      char* end = nullptr;
      double n = std::strtod(text.c_str(), &end);
      if (text.empty() || *end != '\0') throw UsageError("the index has numeric keys: '" + text + "' is no number");
      value = storage::Value::number(n);
      break;
    }
    case 'D': {
      storage::Date d = storage::Date::fromDtos(text);
      if (text.size() != 8 || (d.empty() && text != "        "))
        throw UsageError("the index has date keys: '" + text + "' is no date YYYYMMDD");
      value = storage::Value::date(d);
      break;
    }
    case 'L':
      if (text != "T" && text != "F") throw UsageError("the index has logical keys: give T or F");
      value = storage::Value::logical(text == "T");
      break;
    default:
      value = storage::Value::character(fromUtf8(text));
      break;
  }
  if (!area.seek(value, false)) {
    // Not found is a result, but scripts test it by the exit status, as
    // with grep.
    std::printf("not found\n");
    return kDataProblem;
  }
  std::string names, values;
  for (int i = 1; i <= area.fieldCount(); ++i) {
    if (i > 1) names += '|', values += '|';
    names += toUtf8(area.field(i).name);
    values += dumpValue(area.get(i), area.field(i).type);
  }
  std::printf("found record %u\n%s\n%s\n", area.recno(), names.c_str(), values.c_str());
  return kOk;
}

}  // namespace dbtool
