// Reading and writing fields of the current record through a work area.
#include <gtest/gtest.h>

#include "storage/runtime.h"
#include "support/held_file.h"
#include "support/temp_dir.h"
#include "table_helpers.h"

using namespace table_test;
using storage::Date;
using storage::GenCode;
using storage::OpenOptions;
using storage::OpenStatus;
using storage::WorkArea;
using testing_support::readFile;
using testing_support::TempDir;

namespace {

// Positions run from 1 to 6 in this order. KWOTA is 8 wide with 2 decimals, so 99999.99 is its
// largest value. ILOSC is 5 wide with none, so it holds at most 99999 or -9999. The width tests
// rely on these limits.
const Structure kStructure = {{"NAZWA", 'C', 10, 0}, {"KWOTA", 'N', 8, 2}, {"ILOSC", 'N', 5, 0},
                              {"DATA", 'D', 8, 0},   {"OK", 'L', 1, 0},    {"DLUGI", 'C', 300, 0}};

// Each test gets a new two-record table in its own temporary directory. The table is opened with
// the first option set and the second clear. Later tests show this lets put work without a record
// lock, unlike a shared or read-only open.
class Fields : public testing::Test {
 protected:
  void SetUp() override {
    path = dir.file("POLA.DBF");
    // Only the first three fields are given values. DATA, OK and DLUGI start blank.
    writeTable(path, kStructure, {{text("Alfa"), num(1.5), num(3)}, {text("Beta"), num(2), num(4)}});
    ASSERT_EQ(rt.workspace.use(path, OpenOptions{true, false}), OpenStatus::Ok);
    // area points into rt.workspace. Tests that reopen the table assign it again from current().
    area = rt.workspace.current();
  }
  // Replaces a field's raw bytes in the record buffer, as a foreign writer
  // might have left them.
  void setRaw(int pos, const std::string& bytes) {
    // Copies the whole record, patches one field and writes it back with setRecordBytes. This
    // bypasses put's type and width checks, so the read paths meet malformed bytes.
    std::vector<char> record = area->recordBuffer();
    // Precondition: the patch must be exactly as long as the field, or the test stops here.
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(area->field(pos).length));
    std::copy(bytes.begin(), bytes.end(), record.begin() + area->field(pos).offset);
    area->setRecordBytes(record.data());
  }

  TempDir dir;
  std::string path;
  storage::Runtime rt{storage::DriveMap{}};
  WorkArea* area = nullptr;
};

TEST_F(Fields, PositionsByNameAnyCaseAndZeroForMissing) {
  struct Case {
    const char* name;
    int pos;
  } cases[] = {{"NAZWA", 1}, {"nazwa", 1}, {"Kwota", 2}, {"DLUGI", 6}, {"BRAK", 0}, {"", 0}, {"NAZWAX", 0}};
  for (const auto& c : cases) EXPECT_EQ(area->fieldPos(c.name), c.pos) << c.name;
  EXPECT_EQ(area->fieldCount(), 6);
  EXPECT_EQ(area->get(1).text(), area->get("NAZWA").text());
  EXPECT_EQ(area->get("nazwa").text(), "Alfa      ");
  EXPECT_EQ(catchError([&] { area->get("BRAK"); }).description().genCode, GenCode::NoVar);
  EXPECT_EQ(catchError([&] { area->put("BRAK", text("x")); }).description().genCode, GenCode::NoVar);
  // By position, anything outside 1..6 raises Bound. By name, an unknown field raises NoVar.
  for (int bad : {0, 7, -1}) EXPECT_EQ(catchError([&] { area->get(bad); }).description().genCode, GenCode::Bound);
}

TEST_F(Fields, CharacterValuesArePaddedOrCut) {
  struct Case {
    int pos;
    std::string value, stored;
  } cases[] = {
      {1, "abc", "abc       "},
      {1, "", "          "},
      {1, "0123456789XYZ", "0123456789"},
      {6, std::string(299, 'x') + "yz", std::string(299, 'x') + "y"},
      {6, "krótki", "krótki" + std::string(300 - std::string("krótki").size(), ' ')},
  };
  // After each put the record is committed and reread through goTo(1), so the check covers stored
  // bytes and not only the buffer. Padding and cutting count bytes, not letters: the UTF-8
  // "krótki" is padded by 300 minus its byte size.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.substr(0, 20));
    area->put(c.pos, text(c.value));
    EXPECT_EQ(area->rawField(c.pos), c.stored);
    area->commit();
    area->goTo(1);
    EXPECT_EQ(area->get(c.pos).text(), c.stored);
  }
}

// Writes round to the field's decimals, away from zero on a tie: -3.257 is stored as "   -3.26"
// and -4.5 in ILOSC as "   -5". The value read back carries the field's own width and decimals.
TEST_F(Fields, NumbersAreRightAlignedAndReadLeniently) {
  struct WriteCase {
    int pos;
    double value;
    const char* stored;
    double readBack;
  } writes[] = {
      {2, 12.5, "   12.50", 12.5}, {2, -3.257, "   -3.26", -3.26}, {2, 99999.99, "99999.99", 99999.99},
      {2, 0, "    0.00", 0},       {3, 42, "   42", 42},           {3, -4.5, "   -5", -5},
  };
  for (const auto& c : writes) {
    SCOPED_TRACE(testing::Message() << "field " << c.pos << " value " << c.value);
    area->put(c.pos, num(c.value));
    EXPECT_EQ(area->rawField(c.pos), c.stored);
    EXPECT_DOUBLE_EQ(area->get(c.pos).num(), c.readBack);
    EXPECT_EQ(area->get(c.pos).numeric().width, area->field(c.pos).length);
    EXPECT_EQ(area->get(c.pos).numeric().decimals, area->field(c.pos).decimals);
  }
  struct ReadCase {
    const char* raw;
    double value;
  } reads[] = {{"        ", 0}, {"  12abc ", 12}, {"   -1.5x", -1.5},
               {"abc     ", 0}, {"********", 0},  {"12.34   ", 12.34}};
  for (const auto& c : reads) {
    SCOPED_TRACE(std::string("raw '") + c.raw + "'");
    setRaw(2, c.raw);
    EXPECT_DOUBLE_EQ(area->get(2).num(), c.value);
  }
}

// Every case needs one character more than its field. 99999.995 rounds to 100000.00, which is 9
// characters for 8. -99999.99 is 9 with its sign. 123456 and -10000 are 6 characters for ILOSC's
// 5. Each must fail before touching the buffer: dirty stays false, the old values 2 and 4 remain,
// and the file bytes equal the snapshot.
TEST_F(Fields, NumberTooWideRaisesAndLeavesTheRecordUnchanged) {
  area->goTo(2);
  // The snapshot is taken through the open workspace before any put is attempted.
  const std::string before = testing_support::diskBytes(rt.workspace, path);
  struct Case {
    int pos;
    double value;
  } cases[] = {{2, 100000}, {2, 99999.995}, {2, -99999.99}, {3, 123456}, {3, -10000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "field " << c.pos << " value " << c.value);
    auto e = catchError([&] { area->put(c.pos, num(c.value)); });
    EXPECT_EQ(e.description().genCode, GenCode::DataWidth);
    EXPECT_NE(std::string(e.what()).find(area->field(c.pos).name), std::string::npos) << e.what();
    EXPECT_FALSE(area->dirty());
  }
  EXPECT_DOUBLE_EQ(area->get("KWOTA").num(), 2);
  EXPECT_DOUBLE_EQ(area->get("ILOSC").num(), 4);
  rt.workspace.closeAll();
  EXPECT_EQ(readFile(path), before);
}

TEST_F(Fields, TypeMismatchRaises) {
  struct Case {
    const char* field;
    Value value;
  } cases[] = {{"NAZWA", num(1)}, {"KWOTA", text("12")}, {"DATA", text("20240101")},      {"DATA", num(20240101)},
               {"OK", num(1)},    {"OK", text("T")},     {"NAZWA", Value::logical(true)}, {"KWOTA", Value()}};
  const std::string before = testing_support::diskBytes(rt.workspace, path);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " <- " + c.value.debugString());
    EXPECT_EQ(catchError([&] { area->put(c.field, c.value); }).description().genCode, GenCode::DataType);
  }
  rt.workspace.closeAll();
  EXPECT_EQ(readFile(path), before);
}

TEST_F(Fields, DatesAreYyyymmddAndBlankWhenEmpty) {
  area->put("DATA", Value::date(Date::fromYmd(2024, 2, 29)));
  EXPECT_EQ(area->rawField(4), "20240229");
  EXPECT_EQ(area->get("DATA").dateValue(), Date::fromYmd(2024, 2, 29));
  // An empty date is stored as eight blanks and reads back as empty.
  area->put("DATA", Value::date(Date{}));
  EXPECT_EQ(area->rawField(4), "        ");
  EXPECT_TRUE(area->get("DATA").dateValue().empty());
  // A raw date that is not a real day in YYYYMMDD form reads as empty. This covers 29 February in
  // a non-leap year, month 13, separators and letters.
  for (const char* raw : {"20230229", "2024-1-1", "abcdefgh", "20241301"}) {
    setRaw(4, raw);
    EXPECT_TRUE(area->get("DATA").dateValue().empty()) << raw;
  }
}

TEST_F(Fields, LogicalsReadEveryLetterAndWriteTF) {
  struct Case {
    char raw;
    bool value;
  } cases[] = {{'T', true},  {'t', true},  {'Y', true},  {'y', true},  {'F', false},
               {'f', false}, {'N', false}, {'n', false}, {'?', false}, {' ', false}};
  for (const auto& c : cases) {
    setRaw(5, std::string(1, c.raw));
    EXPECT_EQ(area->get("OK").logicalValue(), c.value) << "raw '" << c.raw << "'";
  }
  area->put("OK", Value::logical(true));
  EXPECT_EQ(area->rawField(5), "T");
  area->put("OK", Value::logical(false));
  EXPECT_EQ(area->rawField(5), "F");
}

// The change reaches the file when the pointer moves. A second runtime, opened read-only after
// closeAll, sees it in record 1.
TEST_F(Fields, ChangesReachTheFileWhenThePointerMoves) {
  area->put("NAZWA", text("Zmiana"));
  area->skip(1);
  area->goTo(1);
  EXPECT_EQ(area->get("NAZWA").text(), "Zmiana    ");
  rt.workspace.closeAll();
  storage::Runtime other{storage::DriveMap{}};
  ASSERT_EQ(other.workspace.use(path, OpenOptions{false, true}), OpenStatus::Ok);
  EXPECT_EQ(other.workspace.current()->get("NAZWA").text(), "Zmiana    ");
}

// Reopened shared, a put without a record lock raises Unlocked. Once lockRecord succeeds, the
// 11-character text is stored cut to the field's 10.
TEST_F(Fields, SharedWritesNeedTheRecordLock) {
  rt.workspace.closeAll();
  ASSERT_EQ(rt.workspace.use(path, OpenOptions{false, false}), OpenStatus::Ok);
  area = rt.workspace.current();
  EXPECT_EQ(catchError([&] { area->put("NAZWA", text("x")); }).description().genCode, GenCode::Unlocked);
  ASSERT_TRUE(area->lockRecord());
  area->put("NAZWA", text("zablokowany"));
  area->unlock();
  area->goTo(1);
  EXPECT_EQ(area->get("NAZWA").text(), "zablokowan");
}

// A read-only open refuses put, append and deleteRecord alike with ReadOnly.
TEST_F(Fields, ReadOnlyRefusesWrites) {
  rt.workspace.closeAll();
  ASSERT_EQ(rt.workspace.use(path, OpenOptions{false, true}), OpenStatus::Ok);
  area = rt.workspace.current();
  EXPECT_EQ(catchError([&] { area->put("NAZWA", text("x")); }).description().genCode, GenCode::ReadOnly);
  EXPECT_EQ(catchError([&] { area->append(); }).description().genCode, GenCode::ReadOnly);
  EXPECT_EQ(catchError([&] { area->deleteRecord(); }).description().genCode, GenCode::ReadOnly);
}

}  // namespace
