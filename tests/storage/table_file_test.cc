// The .dbf file as bytes: header, descriptors, records and end mark.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "storage/dbf_table.h"
#include "storage/runtime.h"
#include "support/held_file.h"
#include "support/temp_dir.h"
#include "table_helpers.h"

using namespace table_test;
using storage::FieldSpec;
using storage::OpenOptions;
using storage::OpenStatus;
using testing_support::readFile;
using testing_support::TempDir;

namespace {

// Record length is 1 + 30 + 300 + 12 + 8 + 1 = 352; OPIS needs more than one length byte, and
// KWOTA starts at offset 331 of each record.
const Structure kPlain = {
    {"NAZWA", 'C', 30, 0}, {"OPIS", 'C', 300, 0}, {"KWOTA", 'N', 12, 2}, {"DATA_ZAP", 'D', 8, 0}, {"OK", 'L', 1, 0}};
Structure withMemo() {
  Structure s = kPlain;
  // Adding a memo field changes the first header byte and makes create write a .DBT file.
  s.push_back({"UWAGI", 'M', 10, 0});
  return s;
}

// Checks the header block of a freshly created table against its structure.
void expectHeaderBlock(const std::string& bytes, const Structure& s, std::uint32_t records) {
  // The first header byte depends only on whether any field has type M.
  const bool memo = std::any_of(s.begin(), s.end(), [](const FieldSpec& f) { return f.type == 'M'; });
  // 32 bytes of header plus 32 per descriptor plus one closing byte: kPlain gives 32 + 160 + 1 =
  // 193.
  const std::size_t headerLength = 32 + 32 * s.size() + 1;
  // Starts at 1 for the deletion flag byte.
  std::size_t recordLength = 1;
  for (const auto& f : s) recordLength += static_cast<std::size_t>(f.length);

  EXPECT_EQ(byteAt(bytes, 0), memo ? 0x83u : 0x03u);
  EXPECT_EQ(le32(bytes, 4), records);
  EXPECT_EQ(le16(bytes, 8), headerLength);
  EXPECT_EQ(le16(bytes, 10), recordLength);
  // Bytes 12 to 31 of a table built by this code must all be zero.
  for (std::size_t i = 12; i < 32; ++i) EXPECT_EQ(byteAt(bytes, i), 0u) << "reserved byte " << i;
  for (std::size_t i = 0; i < s.size(); ++i) {
    SCOPED_TRACE("field " + s[i].name);
    const std::size_t d = 32 + 32 * i;
    std::string name = bytes.substr(d, 11);
    // Names are stored in 11 bytes padded with NULs.
    EXPECT_EQ(name, s[i].name + std::string(11 - s[i].name.size(), '\0'));
    EXPECT_EQ(bytes[d + 11], s[i].type);
    // A C field's length is read as 16 bits from offsets 16 and 17, so OPIS's 300 is 44 in byte 16
    // and 1 in byte 17; other types keep their decimals count in byte 17.
    EXPECT_EQ(byteAt(bytes, d + 16) | (s[i].type == 'C' ? byteAt(bytes, d + 17) << 8 : 0u),
              static_cast<unsigned>(s[i].length));
    if (s[i].type != 'C') {
      EXPECT_EQ(byteAt(bytes, d + 17), static_cast<unsigned>(s[i].decimals));
    }
  }
  // The byte at headerLength - 1 closes the descriptor block.
  EXPECT_EQ(byteAt(bytes, headerLength - 1), 0x0Du);
  // Size is header + records * record length + 1 end mark; three kPlain records give 193 + 3 * 352
  // + 1 = 1250.
  ASSERT_EQ(bytes.size(), headerLength + records * recordLength + 1);
  EXPECT_EQ(byteAt(bytes, bytes.size() - 1), 0x1Au);
}

TEST(TableFile, CreatedHeaderMatchesTheStructure) {
  // The single 1-byte field structure has one field, so the OPIS byte checks below are skipped for
  // it.
  for (const Structure& s : {kPlain, withMemo(), Structure{{"X", 'C', 1, 0}}}) {
    SCOPED_TRACE(testing::Message() << s.size() << " fields");
    TempDir dir;
    const std::string path = dir.file("T.DBF");
    storage::Runtime rt{storage::DriveMap{}};
    rt.workspace.create(path, s);
    expectHeaderBlock(readFile(path), s, 0);
    // A 300-character field needs the decimals byte as the high byte.
    if (s.size() > 1) {
      EXPECT_EQ(byteAt(readFile(path), 32 + 32 + 16), 300u & 0xFF);
      EXPECT_EQ(byteAt(readFile(path), 32 + 32 + 17), 1u);
    }
    ASSERT_EQ(rt.workspace.use(path, OpenOptions{}), OpenStatus::Ok);
    // The structure read back from the header must match each field's name, type, length and
    // decimals.
    auto reopened = rt.workspace.current()->table().structure();
    ASSERT_EQ(reopened.size(), s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
      EXPECT_EQ(reopened[i].name, s[i].name);
      EXPECT_EQ(reopened[i].type, s[i].type);
      EXPECT_EQ(reopened[i].length, s[i].length);
      EXPECT_EQ(reopened[i].decimals, s[i].decimals);
    }
    rt.workspace.closeAll();
    // Only the memo structure may produce a non-empty .DBT.
    EXPECT_EQ(testing_support::readFile(dir.file("T.DBT")).size() > 0, s.size() == withMemo().size());
  }
}

TEST(TableFile, MemoFileStartsWithItsNextFreeBlock) {
  TempDir dir;
  storage::Runtime rt{storage::DriveMap{}};
  rt.workspace.create(dir.file("T.DBF"), withMemo());
  std::string dbt = readFile(dir.file("T.DBT"));
  // The new memo file is a single 512-byte block whose first 4 bytes hold 1.
  ASSERT_EQ(dbt.size(), 512u);
  EXPECT_EQ(le32(dbt, 0), 1u);
}

TEST(TableFile, RecordsEndMarkAndCountAfterAppends) {
  TempDir dir;
  const std::string path = dir.file("T.DBF");
  writeTable(
      path, kPlain,
      {{text("Alfa"), text("opis"), num(12.5), Value::date(storage::Date::fromYmd(2024, 3, 15)), Value::logical(true)},
       {text("Beta")},
       {text("Gamma"), text(""), num(-7)}},
      {2});
  std::string bytes = readFile(path);
  expectHeaderBlock(bytes, kPlain, 3);
  const std::size_t hl = le16(bytes, 8), rl = le16(bytes, 10);
  std::string r1 = bytes.substr(hl, rl);
  EXPECT_EQ(r1[0], ' ');
  EXPECT_EQ(r1.substr(1, 30), "Alfa" + std::string(26, ' '));
  // 12.5 is right-aligned in 12 bytes with 2 decimals.
  EXPECT_EQ(r1.substr(1 + 30 + 300, 12), "       12.50");
  // Dates are stored as YYYYMMDD.
  EXPECT_EQ(r1.substr(1 + 30 + 300 + 12, 8), "20240315");
  EXPECT_EQ(r1.substr(1 + 30 + 300 + 12 + 8, 1), "T");
  std::string r2 = bytes.substr(hl + rl, rl);
  EXPECT_EQ(r2[0], '*');
  // Fields never written stay blank: numbers, dates and logicals included.
  EXPECT_EQ(r2.substr(1 + 30 + 300), std::string(12 + 8 + 1, ' '));
  // Record 3 starts at hl + 2 * rl, and its KWOTA at 1 + 330 holds -7 with two decimals.
  EXPECT_EQ(bytes.substr(hl + 2 * rl + 1 + 330, 12), "       -7.00");
}

TEST(TableFile, UpdateDateIsToday) {
  TempDir dir;
  const std::string path = dir.file("T.DBF");
  // The variable is set only around writeTable; with 2031-11-05 the date bytes must hold 131 (2031
  // minus 1900), 11 and 5.
  testing_support::setEnvironment("POBRANIE_NOW", "2031-11-05");
  writeTable(path, kPlain, {{text("x")}});
  testing_support::unsetEnvironment("POBRANIE_NOW");
  std::string bytes = readFile(path);
  EXPECT_EQ(byteAt(bytes, 1), 131u);
  EXPECT_EQ(byteAt(bytes, 2), 11u);
  EXPECT_EQ(byteAt(bytes, 3), 5u);
}

TEST(TableFile, CommitPutsBufferedAppendsOnDisk) {
  TempDir dir;
  const std::string path = dir.file("T.DBF");
  storage::Runtime rt{storage::DriveMap{}};
  rt.workspace.create(path, kPlain);
  ASSERT_EQ(rt.workspace.use(path, OpenOptions{true, false}), OpenStatus::Ok);
  auto& area = *rt.workspace.current();
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(area.append());
    area.put("KWOTA", num(i + 1));
  }
  // The commit must put the three buffered appends on disk while the area stays open.
  area.commit();
  // Still open: what another program reads now must be complete.
  std::string bytes = testing_support::diskBytes(rt.workspace, path);
  expectHeaderBlock(bytes, kPlain, 3);
  // KWOTA of the third record, at offset 331 past hl + 2 * rl, holds 3 with two decimals.
  EXPECT_EQ(bytes.substr(le16(bytes, 8) + 2 * le16(bytes, 10) + 331, 12), "        3.00");
}

TEST(TableFile, InvalidStructuresAreRefused) {
  const struct Case {
    const char* what;
    Structure structure;
  } cases[] = {
      {"no fields", {}},
      {"name too long", {{"ABCDEFGHIJK", 'C', 5, 0}}},
      {"empty name", {{"", 'C', 5, 0}}},
      {"bad character in name", {{"KWOTA-1", 'N', 5, 0}}},
      {"duplicate name", {{"A", 'C', 5, 0}, {"a", 'N', 5, 0}}},
      {"unknown type", {{"A", 'X', 5, 0}}},
      {"zero length", {{"A", 'C', 0, 0}}},
      {"numeric too long", {{"A", 'N', 20, 0}}},
      {"decimals do not fit", {{"A", 'N', 5, 4}}},
      {"date length", {{"A", 'D', 10, 0}}},
      {"logical length", {{"A", 'L', 2, 0}}},
      {"memo length", {{"A", 'M', 4, 0}}},
      {"record too long", {{"A", 'C', 65535, 0}, {"B", 'C', 10, 0}}},
  };
  // Each case must fail with GenCode::Create and leave no .DBF behind; for example, "record too
  // long" needs 1 + 65535 + 10 = 65546 bytes, which does not fit in 16 bits, and "A" and "a" count
  // as duplicate names.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    storage::Runtime rt{storage::DriveMap{}};
    auto e = catchError([&] { rt.workspace.create(dir.file("T.DBF"), c.structure); });
    EXPECT_EQ(e.description().genCode, storage::GenCode::Create);
    EXPECT_FALSE(std::filesystem::exists(dir.file("T.DBF")));
  }
}

}  // namespace

namespace {

// Variants other writers produce that must read as the same table.
TEST(TableFile, ForeignVariantsAreRead) {
  // Record length is 1 + 5 + 6 = 12, which the offsets checked after each reopen rely on.
  const Structure s = {{"NAZWA", 'C', 5, 0}, {"KWOTA", 'N', 6, 2}};
  struct Case {
    const char* what;
    void (*mutate)(std::string& bytes);
  } cases[] = {
      {"as written", [](std::string&) {}},
      {"extra header byte",
       [](std::string& b) {
         const unsigned hl = le16(b, 8);
         // A zero byte inserted at the old header end, with the stored length raised by one,
         // shifts every record by a byte, so reading must follow the stored length.
         b.insert(hl, 1, '\0');
         putLe16(b, 8, hl + 1);
       }},
      {"no end mark", [](std::string& b) { b.pop_back(); }},
      {"lower-case type letters and F for N",
       [](std::string& b) {
         // The type bytes of field 1 (descriptor at 32) and field 2 (at 64) change: c must read as
         // C, and F as N.
         b[32 + 11] = 'c';
         b[64 + 11] = 'F';
       }},
      {"language driver mark", [](std::string& b) { b[29] = 0x64; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = dir.file("OBCA.DBF");
    writeTable(path, s, {{text("ab"), num(1.25)}, {text("cdefg"), num(-2)}});
    std::string bytes = readFile(path);
    c.mutate(bytes);
    testing_support::writeFile(path, bytes);
    {
      storage::Runtime rt{storage::DriveMap{}};
      ASSERT_EQ(rt.workspace.use(path, OpenOptions{true, false}), OpenStatus::Ok);
      auto& area = *rt.workspace.current();
      EXPECT_EQ(area.field(1).type, 'C');
      EXPECT_EQ(area.field(2).type, 'N');
      area.goBottom();
      EXPECT_EQ(area.get("NAZWA").text(), "cdefg");
      EXPECT_DOUBLE_EQ(area.get("KWOTA").num(), -2);
      // The append is written when the runtime leaves scope; the count and end mark must be
      // rewritten while the variant's other header bytes stay as they were.
      ASSERT_TRUE(area.append());
      area.put("NAZWA", text("nowy"));
    }
    std::string after = readFile(path);
    const std::size_t hl = le16(after, 8);
    EXPECT_EQ(le32(after, 4), 3u);
    // The first header byte is kept as the variant had it.
    EXPECT_EQ(after.substr(0, 1), bytes.substr(0, 1));
    EXPECT_EQ(after.substr(12, hl - 12), bytes.substr(12, hl - 12));  // reserved bytes and descriptors kept
    // The new record 3 starts with a blank deletion flag, then "nowy" padded to 5.
    EXPECT_EQ(after.substr(hl + 2 * 12, 6), " nowy ");
    // Three 12-byte records plus an end mark, restored even in the no-end-mark case.
    EXPECT_EQ(after.size(), hl + 3 * 12 + 1);
    EXPECT_EQ(byteAt(after, after.size() - 1), 0x1Au);
  }
}

// Appends beyond the exclusive write-behind buffer, with changes to older
// records in between, read back in both directions and from disk.
TEST(TableFile, ManyExclusiveAppendsReadBackInOrder) {
  TempDir dir;
  const std::string path = dir.file("DUZA.DBF");
  storage::Runtime rt{storage::DriveMap{}};
  // Record length is 1 + 6 + 1000 = 1007 bytes.
  rt.workspace.create(path, {{"ID", 'N', 6, 0}, {"WYPELN", 'C', 1000, 0}});
  ASSERT_EQ(rt.workspace.use(path, OpenOptions{true, false}), OpenStatus::Ok);
  auto& area = *rt.workspace.current();
  constexpr int kRecords = 700;  // about 700 KB: several buffer flushes
  for (int i = 1; i <= kRecords; ++i) {
    ASSERT_TRUE(area.append());
    area.put("ID", num(i));
    if (i % 100 == 0) {
      // After the edit the area sits on an older record, yet the next append must still add at the
      // end.
      area.goTo(static_cast<std::uint32_t>(i / 2));  // an older record, possibly already on disk
      area.put("WYPELN", text("zmiana " + std::to_string(i)));
    }
  }
  int expected = 1;
  // A forward walk must give 1 to 700 in order before eof, and a backward walk must then count
  // down to bof.
  for (area.goTop(); !area.eof(); area.skip(1)) ASSERT_DOUBLE_EQ(area.get("ID").num(), expected++);
  EXPECT_EQ(expected, kRecords + 1);
  for (area.goBottom(); !area.bof(); area.skip(-1)) ASSERT_DOUBLE_EQ(area.get("ID").num(), --expected);
  EXPECT_EQ(expected, 1);
  rt.workspace.closeAll();

  std::string bytes = readFile(path);
  const std::size_t hl = le16(bytes, 8), rl = le16(bytes, 10);
  ASSERT_EQ(le32(bytes, 4), static_cast<std::uint32_t>(kRecords));
  ASSERT_EQ(bytes.size(), hl + kRecords * rl + 1);
  // ID is the 6 bytes after the deletion flag in each record.
  for (int i = 1; i <= kRecords; ++i) ASSERT_EQ(std::stoi(bytes.substr(hl + (i - 1) * rl + 1, 6)), i) << "record " << i;
  for (int i = 100; i <= kRecords; i += 100) {
    std::string note = "zmiana " + std::to_string(i);
    // WYPELN starts at offset 7 (1 + 6); records 50, 100, up to 350 carry the notes.
    EXPECT_EQ(bytes.substr(hl + (i / 2 - 1) * rl + 7, note.size()), note) << "record " << i / 2;
  }
}

}  // namespace
