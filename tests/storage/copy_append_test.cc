// copy to, copy structure and append from.
#include <gtest/gtest.h>

#include <filesystem>

#include "storage/codepage.h"
#include "storage/runtime.h"
#include "support/held_file.h"
#include "support/temp_dir.h"
#include "table_helpers.h"

using namespace table_test;
using namespace storage::literals;
using storage::Date;
using storage::GenCode;
using storage::OpenOptions;
using storage::OpenStatus;
using storage::WorkArea;
using testing_support::readFile;
using testing_support::TempDir;

namespace {

// Six fields, covering types N (with and without decimals), C, D, L and M. The memo field means
// every table written with this structure has a .DBT file beside it.
const Structure kSource = {{"ID", 'N', 3, 0},   {"NAZWA", 'C', 12, 0}, {"KWOTA", 'N', 10, 2},
                           {"DATA", 'D', 8, 0}, {"OK", 'L', 1, 0},     {"OPIS", 'M', 10, 0}};

// Every record of a table as "id:nazwa:kwota:data:ok:opis" lines (deleted
// records hidden), read through a fresh runtime.
std::vector<std::string> contents(const std::string& path) {
  // A separate runtime keeps this read apart from any work area the caller has open.
  storage::Runtime rt{storage::DriveMap{}};
  // The options are shared and read-only, as the corrupt-table test's trace labels show for this
  // order of flags.
  EXPECT_EQ(rt.workspace.use(path, OpenOptions{false, true}), OpenStatus::Ok) << path;
  std::vector<std::string> rows;
  WorkArea* area = rt.workspace.current();
  // When the open failed, the EXPECT above has already recorded it, and an empty list is returned.
  if (!area) return rows;
  // An empty condition passes each shown record to the callback, as copyTo with {} taking all
  // three live records suggests.
  area->evalRecords({}, [&] {
    std::string row;
    // Fields are numbered from 1.
    for (int i = 1; i <= area->fieldCount(); ++i) {
      if (i > 1) row += ':';
      // Going by the expected rows, C fields come padded to their width and N fields with their
      // decimals. D fields come as yyyymmdd, or nothing when the date is empty, and L fields as T
      // or F.
      row += area->get(i).debugString();
    }
    rows.push_back(row);
  });
  return rows;
}

class CopyAppend : public testing::Test {
 protected:
  void SetUp() override {
    source = dir.file("ZRODLO.DBF");
    const Date d = Date::fromYmd(2024, 5, 31);
    // The trailing {2} marks record 2 deleted. Record 3 carries an empty date and an empty memo,
    // and record 4 a 700-byte memo, longer than the 512 bytes of an empty memo file.
    writeTable(
        source, kSource,
        {{num(1), text("Pierwszy"), num(10.5), Value::date(d), Value::logical(true), text("notatka 1")},
         {num(2), text("Usunięty"_cp), num(20), Value::date(d), Value::logical(false), text("usunięta")},
         {num(3), text("Żółty"_cp), num(12345.67), Value::date(Date{}), Value::logical(false), text("")},
         {num(4), text("Czwarty rekord"), num(-4), Value::date(d), Value::logical(true), text(std::string(700, 'm'))}},
        {2});
    ASSERT_EQ(rt.workspace.use(source, OpenOptions{}), OpenStatus::Ok);
    area = rt.workspace.current();
  }
  TempDir dir;
  std::string source;
  storage::Runtime rt{storage::DriveMap{}};
  WorkArea* area = nullptr;
};

TEST_F(CopyAppend, CopyToTakesLiveRecordsMeetingTheCondition) {
  const std::string all = dir.file("ALL.DBF"), some = dir.file("SOME.DBF");
  // copyTo returns how many records it wrote: 3 live records out of 4.
  EXPECT_EQ(area->copyTo(all, {}), 3u);
  // The condition is evaluated once per live record with the source current; IDs 3 and 4 meet it.
  EXPECT_EQ(area->copyTo(some, [&] { return area->get("ID").num() >= 3; }), 2u);
  const std::string row1 = "1:Pierwszy    :10.50:20240531:T:notatka 1";
  // "Czwarty rekord" has 14 characters and is cut to the field's 12. 10.5 comes out as 10.50, and
  // record 3's empty date as nothing.
  const std::string row3 = "3:" + "Żółty       "_cp + ":12345.67::F:";
  const std::string row4 = "4:Czwarty reko:-4.00:20240531:T:" + std::string(700, 'm');
  EXPECT_EQ(contents(all), (std::vector<std::string>{row1, row3, row4}));
  EXPECT_EQ(contents(some), (std::vector<std::string>{row3, row4}));
  // The source stays as it was, pointer included.
  EXPECT_EQ(area->lastRec(), 4u);
}

TEST_F(CopyAppend, CopyToWithNoMatchGivesAValidEmptyTable) {
  const std::string target = dir.file("PUSTA.DBF");
  EXPECT_EQ(area->copyTo(target, [] { return false; }), 0u);
  std::string bytes = readFile(target);
  EXPECT_EQ(byteAt(bytes, 0), 0x83u);
  EXPECT_EQ(le32(bytes, 4), 0u);
  // The header length is 32 bytes, plus 32 per descriptor, plus 1: 32 + 192 + 1 = 225 for six
  // fields.
  EXPECT_EQ(le16(bytes, 8), 32u + 32 * kSource.size() + 1);
  // The file is just one byte longer than its header, so it holds no record data.
  EXPECT_EQ(bytes.size(), le16(bytes, 8) + 1u);
  // The memo file is created even with no records, because the structure has a memo field.
  EXPECT_TRUE(std::filesystem::exists(dir.file("PUSTA.DBT")));
  storage::Runtime other{storage::DriveMap{}};
  ASSERT_EQ(other.workspace.use(target, OpenOptions{}), OpenStatus::Ok);
  auto s = other.workspace.current()->table().structure();
  ASSERT_EQ(s.size(), kSource.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    EXPECT_EQ(s[i].name, kSource[i].name);
    EXPECT_EQ(s[i].type, kSource[i].type);
    EXPECT_EQ(s[i].length, kSource[i].length);
    EXPECT_EQ(s[i].decimals, kSource[i].decimals);
  }
  EXPECT_TRUE(other.workspace.current()->eof());
}

TEST_F(CopyAppend, CopyOntoItselfIsRefused) {
  const std::string before = readFile(source);
  const std::string memoBefore = readFile(dir.file("ZRODLO.DBT"));
  // The hard link is the same file under another name, so the refusal has to recognise the file
  // itself, not just the path text.
  std::filesystem::create_hard_link(source, dir.file("LINK.DBF"));
  for (const std::string& target : {source, dir.file("LINK.DBF")}) {
    SCOPED_TRACE(target);
    EXPECT_EQ(catchError([&] { area->copyTo(target, {}); }).description().genCode, GenCode::Create);
    EXPECT_EQ(catchError([&] { area->copyStructure(target); }).description().genCode, GenCode::Create);
  }
  // The refused attempts left all three live records readable.
  EXPECT_EQ(contents(source).size(), 3u);
  rt.workspace.closeAll();
  // The bytes are compared after closeAll, so even closing the area wrote nothing.
  EXPECT_EQ(readFile(source), before);
  EXPECT_EQ(readFile(dir.file("ZRODLO.DBT")), memoBefore);
}

TEST_F(CopyAppend, CopyStructureCreatesAnEmptyTwin) {
  const std::string target = dir.file("WZOR.DBF");
  area->copyStructure(target);
  std::string src = readFile(source), copy = readFile(target);
  // The word at offset 8 is the header length, as the empty-copy test checks.
  const std::size_t hl = le16(src, 8);
  ASSERT_EQ(copy.size(), hl + 1);
  EXPECT_EQ(le32(copy, 4), 0u);
  // Descriptors are byte for byte those of the source.
  EXPECT_EQ(copy.substr(32, hl - 32), src.substr(32, hl - 32));
  // The new memo file holds no memo text, only its 512-byte start.
  EXPECT_EQ(readFile(dir.file("WZOR.DBT")).size(), 512u);
}

class AppendFrom : public CopyAppend {
 protected:
  void SetUp() override {
    CopyAppend::SetUp();
    // The fixture's area on the source is closed, leaving only the target open, exclusively,
    // below.
    rt.workspace.closeAll();
    target = dir.file("CEL.DBF");
    // NAZWA shorter, KWOTA narrower, DATA of another type, OPIS as text, one
    // field only the target has.
    writeTable(target,
               {{"NAZWA", 'C', 5, 0},
                {"ID", 'N', 3, 0},
                {"KWOTA", 'N', 7, 2},
                {"DATA", 'C', 8, 0},
                {"OPIS", 'C', 20, 0},
                {"TYLKO_CEL", 'C', 3, 0}},
               {{text("stary"), num(0)}});
    ASSERT_EQ(rt.workspace.use(target, OpenOptions{true, false}), OpenStatus::Ok);
  }
  std::string target;
};

TEST_F(AppendFrom, MovesValuesByNameSkippingDeletedAndUnmatchedFields) {
  std::vector<std::string> seenAliases;
  // appendFrom returns how many records it added.
  const std::uint32_t n = rt.workspace.appendFrom(source, [&] {
    // Evaluated with the source selected: fields are the source's.
    WorkArea* current = rt.workspace.current();
    seenAliases.push_back(current->alias());
    // OK exists only in the source.
    return current->get("OK").logicalValue();
  });
  // Of live records 1, 3 and 4, OK is true for 1 and 4, giving 2.
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(seenAliases.size(), 3u);  // the deleted record is never offered
  for (const auto& a : seenAliases) EXPECT_NE(a, "CEL");
  EXPECT_EQ(rt.workspace.current()->alias(), "CEL");
  rt.workspace.closeAll();
  // NAZWA of width 5 cuts "Pierwszy" to "Pierw". DATA is C in the target but D in the source, so
  // it stays blank. The memo goes into C(20), padding "notatka 1" with 11 spaces and cutting 700
  // m's to 20. TYLKO_CEL has no source field and stays blank.
  EXPECT_EQ(contents(target), (std::vector<std::string>{
                                  "stary:0:0.00:        :" + std::string(20, ' ') + ":   ",
                                  "Pierw:1:10.50:        :notatka 1" + std::string(11, ' ') + ":   ",
                                  "Czwar:4:-4.00:        :" + std::string(20, 'm') + ":   ",
                              }));
}

TEST_F(AppendFrom, PadsShorterTextIntoAWiderField) {
  rt.workspace.closeAll();
  const std::string wide = dir.file("SZEROKI.DBF");
  // create does not leave the table open, hence the use that follows.
  rt.workspace.create(wide, {{"NAZWA", 'C', 20, 0}, {"OPIS", 'M', 10, 0}});
  ASSERT_EQ(rt.workspace.use(wide, OpenOptions{true, false}), OpenStatus::Ok);
  EXPECT_EQ(rt.workspace.appendFrom(source, [&] { return rt.workspace.current()->get("ID").num() == 1; }), 1u);
  WorkArea* area = rt.workspace.current();
  area->goTop();
  // "Pierszy" with 8 characters is padded with 12 spaces to fill the field's 20.
  EXPECT_EQ(area->get("NAZWA").text(), "Pierwszy            ");
  // Memo to memo is copied as it is, without padding.
  EXPECT_EQ(area->get("OPIS").text(), "notatka 1");
}

TEST_F(AppendFrom, NumericOverflowRaisesWithoutAddingARecord) {
  // The size of the file before the append is kept so it can be compared after the failed append.
  const std::string before = testing_support::diskBytes(rt.workspace, target);
  // Record 3 holds 12345.67, too wide for N(7,2).
  auto e = catchError(
      [&] { rt.workspace.appendFrom(source, [&] { return rt.workspace.current()->get("ID").num() == 3; }); });
  EXPECT_EQ(e.description().genCode, GenCode::DataWidth);
  // The message must name the field that overflowed.
  EXPECT_NE(std::string(e.what()).find("KWOTA"), std::string::npos) << e.what();
  EXPECT_EQ(rt.workspace.current()->alias(), "CEL");
  // The target stays selected, still with only its one original record.
  EXPECT_EQ(rt.workspace.current()->lastRec(), 1u);
  rt.workspace.closeAll();
  EXPECT_EQ(contents(target).size(), 1u);
  // The failed append left no partial record in the file.
  EXPECT_EQ(readFile(target).size(), before.size());
}

TEST_F(AppendFrom, MissingSourceRaisesOpenError) {
  auto e = catchError([&] { rt.workspace.appendFrom(dir.file("BRAK.DBF")); });
  EXPECT_EQ(e.description().genCode, GenCode::Open);
  EXPECT_NE(std::string(e.what()).find("BRAK.DBF"), std::string::npos) << e.what();
  // The failed open left the target as it was.
  EXPECT_EQ(rt.workspace.current()->lastRec(), 1u);
}

}  // namespace

namespace {

TEST(AppendFromItself, IsRefusedInsteadOfGrowingWithoutEnd) {
  TempDir dir;
  const std::string path = dir.file("SAM.DBF");
  writeTable(path, {{"ID", 'N', 3, 0}}, {{num(1)}, {num(2)}});
  // Refusal must also catch the same file reached through a second name.
  std::filesystem::create_hard_link(path, dir.file("LINK.DBF"));
  storage::Runtime rt{storage::DriveMap{}};
  ASSERT_EQ(rt.workspace.use(path, OpenOptions{}), OpenStatus::Ok);
  for (const std::string& source : {path, dir.file("LINK.DBF")}) {
    SCOPED_TRACE(source);
    auto e = catchError([&] { rt.workspace.appendFrom(source); });
    EXPECT_EQ(e.description().genCode, GenCode::Open);
    EXPECT_NE(std::string(e.what()).find("itself"), std::string::npos) << e.what();
  }
  // Neither attempt added anything to the table.
  EXPECT_EQ(rt.workspace.current()->lastRec(), 2u);
}

TEST(CreateOverAnOpenTable, IsRefusedAndKeepsTheData) {
  TempDir dir;
  const std::string path = dir.file("OTWARTA.DBF");
  writeTable(path, {{"ID", 'N', 3, 0}, {"OPIS", 'M', 10, 0}}, {{num(1), text("tekst")}});
  const std::string before = readFile(path), memoBefore = readFile(dir.file("OTWARTA.DBT"));
  storage::Runtime rt{storage::DriveMap{}};
  ASSERT_EQ(rt.workspace.use(path, OpenOptions{}), OpenStatus::Ok);
  rt.workspace.select(2);
  // The failed use leaves area 2 selected with no table, so the table is open only in an area that
  // is not current when create is tried.
  ASSERT_EQ(rt.workspace.use(dir.file("INNA"), OpenOptions{}), OpenStatus::NotFound);
  // Creating over a file open in another area is refused with a Create error.
  EXPECT_EQ(catchError([&] { rt.workspace.create(path, {{"X", 'C', 1, 0}}); }).description().genCode, GenCode::Create);
  rt.workspace.select(1);
  // copyTo is refused when the target is the table's own file.
  EXPECT_EQ(catchError([&] { rt.workspace.current()->copyTo(path, {}); }).description().genCode, GenCode::Create);
  rt.workspace.closeAll();
  EXPECT_EQ(readFile(path), before);
  EXPECT_EQ(readFile(dir.file("OTWARTA.DBT")), memoBefore);
}

}  // namespace
