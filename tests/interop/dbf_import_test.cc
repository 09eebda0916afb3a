// Tables written by the python `dbf` package (dBase III with a memo file,
// code page 852) are read by our code with the same values and deleted
// flags, and stay readable by both peers after we change them.
#include <gtest/gtest.h>

#include <string>

#include "interop/peer_compare.h"
#include "storage/codepage.h"
#include "storage/runtime.h"
#include "support/python_peer.h"
#include "support/temp_dir.h"

namespace {

using storage::Value;
using storage::cp852::fromUtf8;
using testing_support::Json;

// Each test starts from a fresh table written by the python peer. The peer also reports its four
// records back as JSON in wrote_, and each entry has a "deleted" flag and a "values" object.
class DbfImport : public ::testing::Test {
 protected:
  void SetUp() override {
    // Deleted records stay visible so that record 3, which the peer writes as deleted, can be
    // visited and compared; the hiding test turns this setting back on.
    rt_.settings.deletedHidden = false;
    path_ = dir_.file("PEER.DBF");
    wrote_ = testing_support::runPythonPeer("write_dbf.py", {"create", path_});
    // Every test below assumes exactly four peer records, because the record-by-record checks
    // index wrote_ by position.
    ASSERT_EQ(wrote_.size(), 4u);
  }

  storage::WorkArea& area() { return *rt_.workspace.current(); }

  testing_support::TempDir dir_;
  storage::Runtime rt_{storage::DriveMap()};
  std::string path_;
  Json wrote_;
};

TEST_F(DbfImport, HeaderDetailsOfThePeerAreAccepted) {
  std::string bytes = testing_support::readFile(path_);
  // The size check covers a 32-byte main header, six 32-byte field descriptors and at least one
  // more byte: 32 + 192 + 1 = 225. This keeps the indexed reads below inside the string.
  ASSERT_GT(bytes.size(), 32u + 6 * 32 + 1);
  // The peer marks code page 852 in the language-driver byte and writes each
  // field's offset into descriptor bytes 12..15; we neither need nor change them.
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x83);
  // Byte 29 of the main header is where that language-driver byte sits; byte 0 is the version
  // byte.
  EXPECT_EQ(static_cast<unsigned char>(bytes[29]), 0x1F);
  // The second descriptor starts at 32 + 32 = 64, so its byte 12 is file byte 76, which holds
  // KWOTA's offset.
  EXPECT_EQ(static_cast<unsigned char>(bytes[32 + 32 + 12]), 31) << "offset of KWOTA";
  // A dBase file ends with the end-of-file marker byte after the last record.
  EXPECT_EQ(static_cast<unsigned char>(bytes.back()), 0x1A);

  ASSERT_EQ(rt_.workspace.use(path_, {.readOnly = true}), storage::OpenStatus::Ok);
  const auto& t = area().table();
  // The in-memory header's reserved array begins at header byte 12, so index 29 - 12 = 17 is the
  // language-driver byte as it was read.
  EXPECT_EQ(t.header().reserved[29 - 12], 0x1F);
  ASSERT_EQ(area().fieldCount(), 6);
  const char* names[] = {"NAZWA", "KWOTA", "ILOSC", "DATA", "OK", "OPIS"};
  // Offsets count from the start of the record, whose byte 0 is the deleted flag. The differences
  // between offsets give the widths: DATA spans bytes 48 to 55, which is eight bytes, and OPIS
  // takes the last 67 - 57 = 10.
  const int offsets[] = {1, 31, 43, 48, 56, 57};
  for (int i = 0; i < 6; ++i) {
    // Fields are numbered from 1, so the array index is shifted by one.
    EXPECT_EQ(area().field(i + 1).name, names[i]);
    EXPECT_EQ(area().field(i + 1).offset, offsets[i]) << names[i];
  }
  EXPECT_EQ(area().field(2).decimals, 2);
  // 67 is OPIS's offset of 57 plus its 10 bytes, so nothing follows the last field.
  EXPECT_EQ(t.recordLength(), 67);
}

TEST_F(DbfImport, WeReadTheSameValuesAndDeletedFlags) {
  ASSERT_EQ(rt_.workspace.use(path_, {.readOnly = true}), storage::OpenStatus::Ok);
  // The peer's report and our table must agree on the record count before records are matched by
  // position r - 1.
  ASSERT_EQ(area().lastRec(), wrote_.size());
  for (std::uint32_t r = 1; r <= wrote_.size(); ++r) {
    area().goTo(r);
    EXPECT_EQ(area().deleted(), wrote_[r - 1]["deleted"].boolean()) << "record " << r;
    EXPECT_EQ(interop::diffRecord(wrote_[r - 1]["values"], area()), "") << "record " << r;
  }
  // The same facts spelled out, so a broken report cannot pass unnoticed.
  area().goTo(1);
  // Character fields are padded with blanks to their width, so only NAZWA is trimmed while the
  // memo OPIS is compared as stored. The expected text goes through fromUtf8 so that it matches
  // the stored code-page bytes.
  EXPECT_EQ(storage::trimmedRight(area().get("NAZWA").text()), fromUtf8("Zażółć gęślą jaźń"));
  EXPECT_DOUBLE_EQ(area().get("KWOTA").num(), 1234.56);
  EXPECT_EQ(area().get("OPIS").text(), fromUtf8("Notatka: ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ"));
  area().goTo(2);
  EXPECT_EQ(area().get("ILOSC").num(), -42);
  // Record 2 carries an empty date and an empty memo, the null cases that diffRecord accepts.
  EXPECT_TRUE(area().get("DATA").dateValue().empty());
  EXPECT_EQ(area().get("OPIS").text(), "");
  area().goTo(3);
  EXPECT_TRUE(area().deleted());
  // The memo keeps its CR LF line break unchanged, and the memo of a deleted record can still be
  // read.
  EXPECT_EQ(area().get("OPIS").text(), "pierwszy wiersz\r\ndrugi wiersz");
  area().goTo(4);
  EXPECT_EQ(area().get("OPIS").text().size(), 800u);  // spans two memo blocks
}

TEST_F(DbfImport, DeletedRecordIsHiddenWhenDeletedRecordsAreHidden) {
  rt_.settings.deletedHidden = true;
  ASSERT_EQ(rt_.workspace.use(path_, {.readOnly = true}), storage::OpenStatus::Ok);
  std::vector<std::uint32_t> seen;
  for (area().goTop(); !area().eof(); area().skip()) seen.push_back(area().recno());
  // Record 3 is the one the peer writes as deleted, so a walk from top to bottom passes it by.
  EXPECT_EQ(seen, (std::vector<std::uint32_t>{1, 2, 4}));
}

TEST_F(DbfImport, PeersStillReadThePeerTableAfterWeChangeIt) {
  // The table is opened shared and writable, so every change below needs a lock. Append leaves the
  // new record locked, and record 2 is locked explicitly.
  ASSERT_EQ(rt_.workspace.use(path_, {}), storage::OpenStatus::Ok);
  ASSERT_TRUE(area().append());
  area().put("NAZWA", Value::character(fromUtf8("dopisane przez nas ś")));
  area().put("KWOTA", Value::number(-3.5));
  area().put("ILOSC", Value::number(12));
  area().put("DATA", Value::date(storage::Date::fromYmd(2026, 1, 31)));
  area().put("OK", Value::logical(true));
  area().put("OPIS", Value::character(fromUtf8("nowa notatka ż")));
  // This releases the new record 5 before moving on to record 2.
  area().unlock();
  area().goTo(2);
  ASSERT_TRUE(area().lockRecord());
  area().put("OPIS", Value::character(fromUtf8("zmieniona notatka Ł")));
  // Record 2 is both changed and deleted, so afterwards records 2 and 3 are deleted while records
  // 1, 4 and 5 are live.
  area().deleteRecord();
  area().unlock();
  // The table is closed before the raw bytes are read and before the peers read the file.
  rt_.workspace.close();

  std::string bytes = testing_support::readFile(path_);
  EXPECT_EQ(static_cast<unsigned char>(bytes[29]), 0x1F) << "language driver kept";
  EXPECT_EQ(static_cast<unsigned char>(bytes.back()), 0x1A);

  ASSERT_EQ(rt_.workspace.use(path_, {.readOnly = true}), storage::OpenStatus::Ok);
  ASSERT_EQ(area().lastRec(), 5u);
  // Two independent readers check the file. read_dbf.py reports every record in order with its
  // deleted flag, while read_dbfread.py reports live and deleted records in separate lists along
  // with header fields.
  Json dbfOut = testing_support::runPythonPeer("read_dbf.py", {path_});
  ASSERT_EQ(dbfOut["records"].size(), 5u);
  Json dbfreadOut = testing_support::runPythonPeer("read_dbfread.py", {path_});
  EXPECT_EQ(dbfreadOut["header"]["numrecords"].number(), 5);
  EXPECT_EQ(dbfreadOut["header"]["language_driver"].number(), 0x1F);
  std::size_t live = 0, deleted = 0;
  for (std::uint32_t r = 1; r <= 5; ++r) {
    area().goTo(r);
    EXPECT_EQ(dbfOut["records"][r - 1]["deleted"].boolean(), area().deleted()) << "record " << r;
    EXPECT_EQ(interop::diffRecord(dbfOut["records"][r - 1]["values"], area()), "") << "dbf, record " << r;
    // Each dbfread list keeps file order, so record r is matched to the next unused entry of the
    // list its deleted flag selects. For example, records 1, 4 and 5 map to live[0..2], and
    // records 2 and 3 map to deleted[0..1].
    const Json& list = dbfreadOut[area().deleted() ? "deleted" : "live"];
    std::size_t& k = area().deleted() ? deleted : live;
    // This stops list[k] from reading past a list that holds fewer entries than our records of
    // that kind.
    ASSERT_LT(k, list.size());
    EXPECT_EQ(interop::diffRecord(list[k++], area()), "") << "dbfread, record " << r;
  }
  EXPECT_EQ(live, 3u);
  EXPECT_EQ(deleted, 2u);
}

}  // namespace
