/*
 * Implements the three fuzz entries the header declares. Each writes its input under fixed file
 * names in the given directory, opens it through the storage runtime, drives every read path it
 * can, and checks conditions that must hold whatever the bytes are. A broken condition throws
 * std::logic_error through fault; that is not storage::Error, so the runner lets it escape and the
 * fuzzer reports it. Files are overwritten on every call, except the expression table and index,
 * which are made once and reused.
 */
#include "fuzz_entries.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "storage/error.h"
#include "storage/expr/evaluator.h"
#include "storage/ntx/ntx_cursor.h"
#include "storage/ntx/ntx_index.h"
#include "storage/ntx/ntx_verify.h"
#include "storage/runtime.h"

namespace storage_fuzz {

namespace {

// A result the code under test must never give, whatever the input: not a
// clean refusal of damaged data but a wrong answer.
[[noreturn]] void fault(const std::string& what) { throw std::logic_error("fuzz oracle: " + what); }

// Truncating matters: a shorter input must not keep the tail of the previous one. A failed write
// is a harness problem, not damaged input, so it goes through fault rather than storage::Error.
void writeBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) fault("cannot write " + path);
}

// The error_code overload makes a missing file a no-op instead of an exception.
void removeFile(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

// Reads at most four bytes, least significant first. Shorter input gives a partial value: the
// bytes 05 01 give 0x105 = 261, and an empty view gives 0.
std::uint32_t le32(std::string_view b) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4 && i < b.size(); ++i)
    v |= static_cast<std::uint32_t>(static_cast<unsigned char>(b[i])) << (8 * i);
  return v;
}

}  // namespace

std::string packTable(std::string_view dbf, std::string_view dbt) {
  std::string out(4, '\0');
  for (int i = 0; i < 4; ++i) out[static_cast<std::size_t>(i)] = static_cast<char>((dbf.size() >> (8 * i)) & 0xFF);
  out.append(dbf);
  out.append(dbt);
  return out;
}

std::uint32_t readWholeTable(const std::string& dir, std::string_view input) {
  // Input shorter than the 4-byte length leaves nothing, which writes an empty table file.
  std::string_view rest = input.size() >= 4 ? input.substr(4) : std::string_view{};
  // The claimed length is clamped to what follows. A header of 0xFFFFFFFF with 10 bytes after it
  // makes all 10 the table and writes no memo file.
  std::size_t dbfLength = std::min<std::size_t>(le32(input), rest.size());
  std::string dbfPath = dir + "/F.DBF", dbtPath = dir + "/F.DBT";
  writeBytes(dbfPath, rest.substr(0, dbfLength));
  // With no memo bytes, removing F.DBT stops the previous input's memo file from being opened with
  // this table.
  if (rest.size() > dbfLength)
    writeBytes(dbtPath, rest.substr(dbfLength));
  else
    removeFile(dbtPath);

  storage::Runtime rt{storage::DriveMap{}};
  rt.settings.deletedHidden = false;
  // Only a thrown storage::Error counts as a refusal; a non-Ok status for a file written a moment
  // ago is treated as a wrong answer.
  if (rt.workspace.use(dbfPath, storage::OpenOptions{false, true}) != storage::OpenStatus::Ok)
    fault("a table just written does not open");
  storage::WorkArea& area = *rt.workspace.current();
  const std::uint32_t count = area.lastRec();

  auto readRecord = [&area] {
    for (int i = 1; i <= area.fieldCount(); ++i) (void)area.get(i);
    (void)area.deleted();
  };
  std::uint32_t forward = 0;
  // Deleted records are shown here, so the walk must visit 1, 2, ..., count in order with no gaps
  // or repeats.
  for (area.goTop(); !area.eof(); area.skip(1)) {
    if (++forward > count) fault("forward walk passes the record count");
    if (area.recno() != forward) fault("forward walk skips a record");
    readRecord();
  }
  if (forward != count) fault("forward walk misses records");
  std::uint32_t backward = 0;
  // Stops on bof or on record 0, so an empty table makes no steps and matches a count of 0.
  for (area.goBottom(); !area.bof() && area.recno() != 0; area.skip(-1)) {
    if (++backward > count) fault("backward walk passes the record count");
    readRecord();
  }
  if (backward != count) fault("backward walk misses records");
  // Beyond the ends: the phantom record reads as blanks.
  area.goTo(count + 1);
  readRecord();

  // With deleted records hidden the walk can only shrink.
  rt.settings.deletedHidden = true;
  std::uint32_t live = 0;
  // Only the upper bound is checked, since any number of records may be marked deleted.
  for (area.goTop(); !area.eof(); area.skip(1))
    if (++live > count) fault("walk without deleted records passes the record count");
  return forward;
}

std::uint64_t walkWholeIndex(const std::string& dir, std::string_view input) {
  namespace ntx = storage::ntx;
  std::string path = dir + "/F.NTX";
  writeBytes(path, input);

  std::vector<std::pair<std::string, std::uint32_t>> visited;
  ntx::NtxVerifyOptions verifyOptions;
  verifyOptions.visit = [&visited](std::string_view key, std::uint32_t recno) { visited.emplace_back(key, recno); };
  // The checker reports its own in-order entries through visit; they are compared with the cursor
  // walks only if it accepts the file.
  ntx::NtxVerifyResult verdict = ntx::verifyNtx(path, verifyOptions);

  auto index = ntx::NtxIndex::open(path, ntx::NtxOpenOptions{false, true});
  // No well-formed tree in a file this size holds more entries than this:
  // a walk that goes on longer is going round in circles.
  const std::uint64_t bound = (input.size() / 1024 + 1) * 1024;
  auto cursor = index->cursor();
  std::vector<std::pair<std::string, std::uint32_t>> forward;
  for (bool ok = cursor->first(); ok; ok = cursor->next()) {
    // The size is checked before the push, so a looping walk stops at bound + 1 entries.
    if (forward.size() > bound) fault("forward walk does not end");
    forward.emplace_back(cursor->key(), cursor->recno());
  }
  std::vector<std::pair<std::string, std::uint32_t>> backward;
  for (bool ok = cursor->last(); ok; ok = cursor->prev()) {
    if (backward.size() > bound) fault("backward walk does not end");
    backward.emplace_back(cursor->key(), cursor->recno());
  }
  // Reversed so both walks can be compared entry by entry in ascending order.
  std::reverse(backward.begin(), backward.end());

  if (verdict.ok()) {
    // A file the checker accepts must read the same every way.
    if (forward != visited) fault("forward walk differs from the checker's walk");
    if (backward != forward) fault("backward walk differs from the forward walk");
    // Samples about 64 entries. Below 128 entries the step is 1 and every entry is sought; with
    // 200 entries it is 3.
    std::size_t step = std::max<std::size_t>(1, forward.size() / 64);
    for (std::size_t i = 0; i < forward.size(); i += step) {
      const auto& [key, recno] = forward[i];
      if (!cursor->seek(key, false) || cursor->key() != key) fault("seek misses a key the walk found");
      // seekEntry must land on the exact record, which separates duplicate keys that seek alone
      // cannot.
      if (!cursor->seekEntry(key, recno) || cursor->recno() != recno) fault("seekEntry misses an entry the walk found");
    }
  }
  // Keys it may not hold: parts of the input itself, short and long.
  for (std::size_t n : {std::size_t{1}, std::size_t{3}, std::size_t{10}, std::size_t{300}}) {
    // The last n bytes of the input, or all of it when the input is shorter than n.
    std::string value(input.substr(input.size() > n ? input.size() - n : 0));
    bool found = cursor->seek(value, false);
    // Only the found key's first value.size() characters must equal the value, because seek may
    // stop on a longer key that begins with it.
    if (found && cursor->key().compare(0, value.size(), value) != 0) fault("seek found a key not matching the value");
    (void)cursor->seek(value, true);
    (void)cursor->seekEntry(value, 1);
  }
  return forward.size();
}

std::string evaluateText(const std::string& dir, std::string_view input) {
  namespace ex = storage::expr;
  std::string table = dir + "/E.DBF";
  std::string index = dir + "/E.NTX";
  // The table and index are built only when the index file is missing, so later calls reuse both.
  if (!std::filesystem::exists(index)) {
    storage::Runtime rt{storage::DriveMap{}};
    rt.workspace.create(
        table,
        {{"NAZWA", 'C', 10, 0}, {"KWOTA", 'N', 12, 2}, {"DATA", 'D', 8, 0}, {"JEST", 'L', 1, 0}, {"OPIS", 'M', 10, 0}});
    rt.workspace.use(table, storage::OpenOptions{true, false});
    storage::WorkArea& area = *rt.workspace.current();
    // The rows get KWOTA 1234.5, 2469 and 3703.5, and JEST true, false, true; DATA is left unset.
    const char* names[] = {"alfa", "beta", "gamma"};
    for (int i = 0; i < 3; ++i) {
      area.append();
      area.put("NAZWA", storage::Value::character(names[i]));
      area.put("KWOTA", storage::Value::number(1234.5 * (i + 1), 12, 2));
      area.put("JEST", storage::Value::logical(i % 2 == 0));
      area.put("OPIS", storage::Value::character(std::string("notatka ") + names[i]));
    }
    rt.workspace.createIndex(index, "NAZWA");
    rt.workspace.closeAll();
  }

  // A fresh runtime on each call, so assignments made by one text do not carry over; X and S are
  // reset to 7 and "tekst".
  storage::Runtime rt{storage::DriveMap{}};
  // Read-only: whatever the text asks for, it cannot change the table.
  if (rt.workspace.use(table, storage::OpenOptions{false, true}, "E") != storage::OpenStatus::Ok)
    fault("the expression table does not open");
  rt.workspace.openIndex(index);
  rt.workspace.current()->goTop();
  rt.variables.setPublic("X", storage::Value::number(7));
  rt.variables.setPublic("S", storage::Value::character("tekst"));

  // Capped at 4096 bytes.
  std::string text(input.substr(0, 4096));
  (void)ex::typeOf(rt, text);
  // The same text goes through the type check, compilation with a block call taking no arguments,
  // and direct evaluation.
  storage::BlockPtr block = ex::compile(rt, text);
  (void)ex::evalBlock(rt, storage::Value::block(block), {});
  storage::Value v = ex::evaluate(rt, text);
  return std::string(1, storage::typeLetter(v.type()));
}

}  // namespace storage_fuzz
