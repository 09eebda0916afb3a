// Checking an index file against its table.
#include <algorithm>

#include "storage/error.h"
#include "storage/index_tools.h"

namespace storage {

namespace {

// One index entry, either held or expected: the record it belongs to and its key bytes.
struct KeyedRecord {
  std::uint32_t recno;
  std::string key;
};

// Orders by record number, then key, so two keys held for one record sit next to each other for
// compareKeys to spot.
bool byRecno(const KeyedRecord& a, const KeyedRecord& b) {
  return a.recno != b.recno ? a.recno < b.recno : a.key < b.key;
}

std::string quoted(const std::string& key) { return "\"" + key + "\""; }

// The keys the index should hold, by record number; empty with *problem set
// when the expressions cannot be evaluated.
std::vector<KeyedRecord> expectedKeys(Workspace& ws, int area, const ntx::NtxHeader& h, std::string* problem) {
  // checkIndex has already made sure the area holds a table.
  WorkArea* a = ws.area(area);
  std::vector<KeyedRecord> out;
  CompiledExpression key, condition;
  try {
    key = ws.compileFor(area, h.keyExpression);
    if (!h.condition.empty()) condition = ws.compileFor(area, h.condition);
  } catch (const Error& e) {
    *problem = std::string("an expression of the index does not compile: ") + e.what();
    return {};
  }
  // Records are walked 1..lastRec in order, so the result is already sorted by record number as
  // compareKeys needs; records loadForIndexing refuses are skipped.
  const std::uint32_t count = a->lastRec();
  out.reserve(count);
  try {
    for (std::uint32_t r = 1; r <= count; ++r) {
      if (!a->loadForIndexing(r)) continue;
      if (condition) {
        Value c = condition();
        // A condition that yields a non-logical value counts as false and leaves the record out.
        if (!c.isLogical() || !c.logicalValue()) continue;
      }
      Value v = key();
      // Texts are padded or cut to the index's key length and numbers take
      // its width, as every writer builds their keys; dates and logical
      // values carry a width of their own.
      int width = v.isDate() ? 8 : v.isLogical() ? 1 : h.keyLength;
      if (width != h.keyLength) {
        *problem = "key expression gives " + std::to_string(width) + " bytes on record " + std::to_string(r) +
                   ", the index holds keys of " + std::to_string(h.keyLength);
        return {};
      }
      out.push_back({r, keyBytes(v, h.keyLength, h.decimals)});
    }
  } catch (const Error& e) {
    *problem = std::string("the key expression fails: ") + e.what();
    return {};
  }
  // stable_sort keeps record order within equal keys, so unique keeps the lowest record of each
  // key; the survivors are then put back in record order for the merge.
  if (h.unique) {
    // A unique index holds the first record of each key.
    std::stable_sort(out.begin(), out.end(), [](const KeyedRecord& x, const KeyedRecord& y) { return x.key < y.key; });
    out.erase(
        std::unique(out.begin(), out.end(), [](const KeyedRecord& x, const KeyedRecord& y) { return x.key == y.key; }),
        out.end());
    std::sort(out.begin(), out.end(), byRecno);
  }
  return out;
}

std::string compareKeys(const std::vector<KeyedRecord>& held, const std::vector<KeyedRecord>& expected,
                        std::uint32_t recordCount) {
  // Merges two lists both sorted by record number and reports only the first difference; an empty
  // string means they agree.
  std::size_t i = 0, j = 0;
  while (i < held.size() || j < expected.size()) {
    // Adjacent held entries with one record number mean the index holds two keys for that record.
    if (i + 1 < held.size() && held[i + 1].recno == held[i].recno)
      return "record " + std::to_string(held[i].recno) + " has two keys, " + quoted(held[i].key) + " and " +
             quoted(held[i + 1].key);
    // A held record lower than the next expected one, or left over once all expected ones are
    // used, should not be in the index; past recordCount it is reported as beyond the table.
    if (j == expected.size() || (i < held.size() && held[i].recno < expected[j].recno)) {
      const KeyedRecord& k = held[i];
      if (k.recno > recordCount)
        return "key " + quoted(k.key) + " for record " + std::to_string(k.recno) + ", beyond the table's " +
               std::to_string(recordCount) + " records";
      return "key " + quoted(k.key) + " for record " + std::to_string(k.recno) + ", which should have none";
    }
    // The mirror case: an expected record with no held entry.
    if (i == held.size() || expected[j].recno < held[i].recno)
      return "no key for record " + std::to_string(expected[j].recno) + " (its key is " + quoted(expected[j].key) + ")";
    if (held[i].key != expected[j].key)
      return "record " + std::to_string(held[i].recno) + " has key " + quoted(held[i].key) + ", its key is " +
             quoted(expected[j].key);
    ++i;
    ++j;
  }
  return {};
}

}  // namespace

IndexCheck checkIndex(Workspace& ws, int area, const std::string& indexPath, bool strict) {
  IndexCheck check;
  std::vector<KeyedRecord> held;
  ntx::NtxVerifyOptions options;
  options.strict = strict;
  // Every key the verifier hands to visit is collected here and sorted by record only after the
  // structure passes.
  options.visit = [&](std::string_view key, std::uint32_t recno) { held.push_back({recno, std::string(key)}); };
  check.structure = ntx::verifyNtx(indexPath, options);
  check.warnings = check.structure.warnings;
  // A structural failure ends the check before any expression is evaluated.
  if (!check.structure.ok()) {
    check.problem = check.structure.problem;
    return check;
  }
  WorkArea* a = ws.area(area);
  if (!a) raise(GenCode::NoTable, "No table in use", {}, "check index");
  std::vector<KeyedRecord> expected = expectedKeys(ws, area, check.structure.header, &check.problem);
  // expectedKeys reports failure only through check.problem.
  if (!check.problem.empty()) return check;
  std::sort(held.begin(), held.end(), byRecno);
  check.problem = compareKeys(held, expected, a->lastRec());
  return check;
}

}  // namespace storage
