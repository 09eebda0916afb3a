// Tables we create and fill are read by two independent python libraries
// (dbfread and `dbf`) with the same values, deleted flags and header facts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interop/peer_compare.h"
#include "storage/codepage.h"
#include "storage/error.h"
#include "storage/runtime.h"
#include "support/python_peer.h"
#include "support/temp_dir.h"

namespace {

using storage::Date;
using storage::Value;
using storage::cp852::fromUtf8;
using testing_support::Json;

// One record's intended contents, in plain C++ types. The same row tables drive the filling, our
// own read-back and the comparisons with both Python readers.
struct Row {
  bool deleted;
  const char* nazwa;  // UTF-8 here, code page 852 in the table
  double kwota;
  double ilosc;
  Date data;
  bool ok;
  std::string opis;
};

// Each entry gives name, type, length and decimals. Together they cover character, numeric with
// and without decimals, date, logical and memo.
const storage::Structure kStructure = {
    {"NAZWA", 'C', 30, 0}, {"KWOTA", 'N', 12, 2}, {"ILOSC", 'N', 5, 0},
    {"DATA", 'D', 8, 0},   {"OK", 'L', 1, 0},     {"OPIS", 'M', 10, 0},
};

// The first rows go in through an exclusive open (buffered appends), the
// rest through a shared open (locked appends), so both write paths are read.
const std::vector<Row> kExclusiveRows = {
    {false, "Zażółć gęślą jaźń", 1234.56, 7, Date::fromYmd(2024, 2, 29), true, "Notatka: ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ"},
    {false, "Łódź Kaliska", -0.5, -42, Date(), false, ""},
    {true, "usunięty wiersz", -99999.99, 0, Date::fromYmd(1999, 12, 31), true, "pierwszy wiersz\r\ndrugi wiersz"},
    {false, "Źdźbło", 0.01, 99999, Date::fromYmd(1950, 1, 1), false, std::string(300, 'x') + "ĄĘ koniec"},
};
// These are appended through a shared open after the four exclusive rows, so they become records 5
// and 6.
const std::vector<Row> kSharedRows = {
    {false, "ŚWIĘTOKRZYSKA 1/2", -1, -1, Date::fromYmd(2049, 12, 31), true, "dopisane wspólnie"},
    {true, "skasowany wspólnie ó", 100, 1, Date(), false, ""},
};

// Writes every field of the current record, converting each text with fromUtf8 so the table holds
// code page 852 bytes. The deleted flag is then set on that same record.
void fill(storage::WorkArea& area, const Row& row) {
  area.put("NAZWA", Value::character(fromUtf8(row.nazwa)));
  area.put("KWOTA", Value::number(row.kwota));
  area.put("ILOSC", Value::number(row.ilosc));
  area.put("DATA", Value::date(row.data));
  area.put("OK", Value::logical(row.ok));
  area.put("OPIS", Value::character(fromUtf8(row.opis)));
  if (row.deleted) area.deleteRecord();
}

// The expected file order is the exclusive rows, then the shared ones: records 1 to 6.
std::vector<Row> allRows() {
  std::vector<Row> rows = kExclusiveRows;
  rows.insert(rows.end(), kSharedRows.begin(), kSharedRows.end());
  return rows;
}

class DbfExport : public ::testing::Test {
 protected:
  void SetUp() override {
    // Deleted records are not hidden, so navigation and the comparisons reach all six records.
    rt_.settings.deletedHidden = false;
    path_ = dir_.file("EKSPORT.DBF");
    rt_.workspace.create(path_, kStructure);
    ASSERT_EQ(rt_.workspace.use(path_, {.exclusive = true}), storage::OpenStatus::Ok);
    for (const Row& row : kExclusiveRows) {
      ASSERT_TRUE(area().append());
      fill(area(), row);
    }
    rt_.workspace.close();
    ASSERT_EQ(rt_.workspace.use(path_, {}), storage::OpenStatus::Ok);
    for (const Row& row : kSharedRows) {
      ASSERT_TRUE(area().append());
      fill(area(), row);
      area().unlock();
    }
    rt_.workspace.close();
    // Every test starts from this read-only open of the finished file.
    ASSERT_EQ(rt_.workspace.use(path_, {.readOnly = true}), storage::OpenStatus::Ok);
  }

  // Returns the current work area, which is only meaningful while a table is open in the
  // workspace.
  storage::WorkArea& area() { return *rt_.workspace.current(); }

  testing_support::TempDir dir_;
  storage::Runtime rt_{storage::DriveMap()};
  std::string path_;
};

TEST_F(DbfExport, OurReaderSeesWhatWasWritten) {
  const auto rows = allRows();
  // lastRec counts deleted records too, so it is 6 here.
  ASSERT_EQ(area().lastRec(), rows.size());
  for (std::uint32_t r = 1; r <= rows.size(); ++r) {
    area().goTo(r);
    const Row& row = rows[r - 1];
    SCOPED_TRACE("record " + std::to_string(r) + " " + row.nazwa);
    EXPECT_EQ(area().deleted(), row.deleted);
    // Character fields are padded with blanks to length 30, so the right side is trimmed before
    // comparing. The memo is compared whole.
    EXPECT_EQ(storage::trimmedRight(area().get("NAZWA").text()), fromUtf8(row.nazwa));
    EXPECT_DOUBLE_EQ(area().get("KWOTA").num(), row.kwota);
    EXPECT_DOUBLE_EQ(area().get("ILOSC").num(), row.ilosc);
    EXPECT_EQ(area().get("DATA").dateValue(), row.data);
    EXPECT_EQ(area().get("OK").logicalValue(), row.ok);
    EXPECT_EQ(area().get("OPIS").text(), fromUtf8(row.opis));
  }
}

TEST_F(DbfExport, DbfreadReadsTheSameValues) {
  Json out = testing_support::runPythonPeer("read_dbfread.py", {path_});
  const auto rows = allRows();
  const Json& h = out["header"];
  // 0x83 is the dBase III version byte for a table with a memo file.
  EXPECT_EQ(h["version"].number(), 0x83);
  EXPECT_EQ(h["numrecords"].number(), rows.size());
  // The header holds 32 fixed bytes, 32 bytes per field descriptor and one terminator byte: 32 + 6
  // * 32 + 1 = 225.
  EXPECT_EQ(h["headerlen"].number(), 32 + 32 * kStructure.size() + 1);
  EXPECT_EQ(h["recordlen"].number(), area().table().recordLength());
  // We leave the language-driver byte zero; readers must be told the code page.
  EXPECT_EQ(h["language_driver"].number(), 0);

  const Json& fields = out["fields"];
  ASSERT_EQ(fields.size(), kStructure.size());
  for (std::size_t i = 0; i < kStructure.size(); ++i) {
    SCOPED_TRACE(kStructure[i].name);
    EXPECT_EQ(fields[i]["name"].string(), kStructure[i].name);
    EXPECT_EQ(fields[i]["type"].string(), std::string(1, kStructure[i].type));
    EXPECT_EQ(fields[i]["length"].number(), kStructure[i].length);
    EXPECT_EQ(fields[i]["decimals"].number(), kStructure[i].decimals);
  }

  // dbfread lists live and deleted records apart, each in file order.
  std::size_t live = 0, deleted = 0;
  for (std::uint32_t r = 1; r <= rows.size(); ++r) {
    area().goTo(r);
    // The list and its running index are chosen by the record's own deleted flag. That way the
    // k-th deleted record here must match dbfread's k-th deleted entry, and the same holds for
    // live ones.
    const Json& list = out[area().deleted() ? "deleted" : "live"];
    std::size_t& k = area().deleted() ? deleted : live;
    ASSERT_LT(k, list.size()) << "record " << r;
    EXPECT_EQ(interop::diffRecord(list[k++], area()), "") << "record " << r << ": " << rows[r - 1].nazwa;
  }
  EXPECT_EQ(live, out["live"].size());
  EXPECT_EQ(deleted, out["deleted"].size());
  // The deleted rows are records 3 and 6.
  EXPECT_EQ(deleted, 2u);
}

TEST_F(DbfExport, PythonDbfReadsTheSameValuesAndDeletedFlags) {
  Json out = testing_support::runPythonPeer("read_dbf.py", {path_});
  const auto rows = allRows();
  ASSERT_EQ(out["count"].number(), rows.size());
  const Json& fields = out["fields"];
  ASSERT_EQ(fields.size(), kStructure.size());
  for (std::size_t i = 0; i < kStructure.size(); ++i) {
    EXPECT_EQ(fields[i]["name"].string(), kStructure[i].name);
    EXPECT_EQ(fields[i]["type"].string(), std::string(1, kStructure[i].type));
    EXPECT_EQ(fields[i]["length"].number(), kStructure[i].length) << kStructure[i].name;
    EXPECT_EQ(fields[i]["decimals"].number(), kStructure[i].decimals) << kStructure[i].name;
  }
  const Json& records = out["records"];
  ASSERT_EQ(records.size(), rows.size());
  for (std::uint32_t r = 1; r <= rows.size(); ++r) {
    area().goTo(r);
    // The dbf package keeps deleted records in place, so index r - 1 matches record r.
    EXPECT_EQ(records[r - 1]["deleted"].boolean(), rows[r - 1].deleted) << "record " << r;
    EXPECT_EQ(interop::diffRecord(records[r - 1]["values"], area()), "") << "record " << r << ": " << rows[r - 1].nazwa;
  }
}

TEST_F(DbfExport, FileEndsWithOneEofMarkAfterTheLastRecord) {
  // dbfread ignores the header's count and reads until 0x1A or the end of
  // the file, so stray bytes after the records would show up as records.
  std::string bytes = testing_support::readFile(path_);
  const auto& h = area().table().header();
  // The file must be exactly the header, recordCount records and one 0x1A byte.
  ASSERT_EQ(bytes.size(), h.headerLength + std::size_t(h.recordCount) * h.recordLength + 1);
  EXPECT_EQ(static_cast<unsigned char>(bytes.back()), 0x1A);
  EXPECT_EQ(static_cast<unsigned char>(bytes[29]), 0x00);
  // The header ends with the 0x0D terminator just before the first record.
  EXPECT_EQ(static_cast<unsigned char>(bytes[h.headerLength - 1]), 0x0D);
}

TEST_F(DbfExport, PythonDbfAppendsToOurTable) {
  // Our read-only open is closed so the Python writer has the file to itself.
  rt_.workspace.close();
  Json wrote = testing_support::runPythonPeer("write_dbf.py", {"append", path_});
  ASSERT_EQ(wrote.size(), 1u);
  const auto rows = allRows();
  ASSERT_EQ(rt_.workspace.use(path_, {.readOnly = true}), storage::OpenStatus::Ok);
  // The peer's record comes after our six, as record 7, and it is not deleted.
  ASSERT_EQ(area().lastRec(), rows.size() + 1);
  area().goBottom();
  EXPECT_EQ(area().recno(), rows.size() + 1);
  EXPECT_FALSE(area().deleted());
  EXPECT_EQ(interop::diffRecord(wrote[0]["values"], area()), "");
  EXPECT_EQ(storage::trimmedRight(area().get("NAZWA").text()), fromUtf8("dopisał peer"));
  // Our earlier records are untouched.
  area().goTo(1);
  EXPECT_EQ(storage::trimmedRight(area().get("NAZWA").text()), fromUtf8(rows[0].nazwa));
  EXPECT_EQ(area().get("OPIS").text(), fromUtf8(rows[0].opis));
}

}  // namespace

namespace {

TEST(DbfExportLongText, CharacterFieldOver255BytesKeepsItsLengthForDbfread) {
  // Lengths above 255 use the decimals byte as the high byte. dbfread reads
  // them so; the `dbf` package reads only the low byte in dBase III tables
  // and refuses such a table, so it is not asked here.
  testing_support::TempDir dir;
  storage::Runtime rt{storage::DriveMap()};
  const std::string path = dir.file("DLUGI.DBF");
  // TRESC is 300 bytes long, more than a single length byte can hold.
  rt.workspace.create(path, {{"TRESC", 'C', 300, 0}, {"NR", 'N', 3, 0}});
  ASSERT_EQ(rt.workspace.use(path, {.exclusive = true}), storage::OpenStatus::Ok);
  auto& area = *rt.workspace.current();
  // The 250 ASCII bytes push the Polish letters past byte 255, so a length cut to its low byte
  // would lose them.
  const std::string text = std::string(250, 'a') + fromUtf8("ąęłóśżź koniec");
  ASSERT_TRUE(area.append());
  area.put("TRESC", Value::character(text));
  area.put("NR", Value::number(7));
  rt.workspace.close();

  Json out = testing_support::runPythonPeer("read_dbfread.py", {path});
  ASSERT_EQ(out["fields"].size(), 2u);
  EXPECT_EQ(out["fields"][0]["length"].number(), 300);
  // The record length is one deleted-flag byte plus 300 and 3. It matches only if the length is
  // read back as 300 and not as its low byte, 44.
  EXPECT_EQ(out["header"]["recordlen"].number(), 1 + 300 + 3);
  ASSERT_EQ(out["live"].size(), 1u);
  EXPECT_EQ(out["live"][0]["TRESC"].string(), storage::cp852::toUtf8(text));
  EXPECT_EQ(out["live"][0]["NR"].number(), 7);
}

}  // namespace
