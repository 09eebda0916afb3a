// Damaged tables: every defect is reported as a storage::Error naming the
// file and the problem, nothing crashes and the file is left as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "storage/runtime.h"
#include "support/temp_dir.h"
#include "table_helpers.h"

using namespace table_test;
using storage::GenCode;
using storage::OpenOptions;
using storage::OpenStatus;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

namespace {

// The memo field gives the table a .DBT file, which the DamagedMemo tests use.
const Structure kStructure = {{"NAZWA", 'C', 10, 0}, {"KWOTA", 'N', 8, 2}, {"OPIS", 'M', 10, 0}};
// 32 + 32 × 3 + 1 = 129 bytes.
constexpr std::size_t kHeaderLength = 32 + 32 * 3 + 1;
// One byte comes before the fields, then 10 + 8 + 10 for the fields: 29 bytes per record.
constexpr std::size_t kRecordLength = 1 + 10 + 8 + 10;
constexpr std::size_t kDescriptor = 32;  // offset of the first field descriptor

// One way to damage the table bytes. The mutation runs on a copy of the good file, and code
// defaults to Corruption because every case listed here expects it.
struct Damage {
  const char* what;
  std::function<void(std::string& dbf)> mutate;
  const char* problem;  // expected inside the error message
  GenCode code = GenCode::Corruption;
};

void PrintTo(const Damage& d, std::ostream* os) { *os << d.what; }

// kDescriptor + 32 is the second descriptor, that of KWOTA; +11 is its type byte and +16 its
// length byte, as the expected messages naming KWOTA show. A header length of 32 + 32 + 16 = 80
// ends halfway through that descriptor. Cutting the file to header + 2 records + 5 leaves two
// whole records.
const Damage kDamages[] = {
    {"empty file", [](std::string& b) { b.clear(); }, "shorter than a table header"},
    {"truncated below 32 bytes", [](std::string& b) { b.resize(20); }, "shorter than a table header"},
    {"not a table", [](std::string& b) { b[0] = 0x00; }, "not a dBase table"},
    {"header length beyond the file", [](std::string& b) { putLe16(b, 8, static_cast<unsigned>(b.size() + 100)); },
     "exceeds the file size"},
    {"header length too small", [](std::string& b) { putLe16(b, 8, 40); }, "is too small"},
    {"header length cuts a descriptor", [](std::string& b) { putLe16(b, 8, 32 + 32 + 16); },
     "cut short by the header length"},
    {"record count beyond the file", [](std::string& b) { putLe32(b, 4, 10); },
     "header counts 10 records but the file holds only 3"},
    {"record count absurd", [](std::string& b) { putLe32(b, 4, 0xFFFFFFFFu); }, "records but the file holds only 3"},
    {"last record cut short", [](std::string& b) { b.resize(kHeaderLength + 2 * kRecordLength + 5); },
     "the file holds only 2"},
    {"unknown field type", [](std::string& b) { b[kDescriptor + 32 + 11] = 'X'; }, "unknown type 'X'"},
    {"field without a name", [](std::string& b) { std::fill_n(b.begin() + kDescriptor + 32, 11, '\0'); },
     "has no name"},
    {"field of length 0", [](std::string& b) { b[kDescriptor + 32 + 16] = 0; }, "KWOTA has length 0"},
    {"date field of wrong length",
     [](std::string& b) {
       // Both the type and the length are changed, so the open meets a date field of length 5.
       b[kDescriptor + 32 + 11] = 'D';
       b[kDescriptor + 32 + 16] = 5;
     },
     "date field KWOTA has length 5"},
    {"zero record length", [](std::string& b) { putLe16(b, 10, 0); }, "record length is 0"},
    {"record length disagreeing with the fields", [](std::string& b) { putLe16(b, 10, kRecordLength + 1); },
     "disagrees with the fields"},
};

class CorruptTable : public testing::TestWithParam<Damage> {
 protected:
  void SetUp() override {
    path = dir.file("ZLY.DBF");
    // Only the first row has a memo, which lands in block 1 as DamagedMemo asserts.
    writeTable(path, kStructure, {{text("jeden"), num(1), text("notatka")}, {text("dwa"), num(2)}, {text("trzy")}});
    good = readFile(path);
    // 129 + 3 × 29 + 1 = 217 bytes.
    ASSERT_EQ(good.size(), kHeaderLength + 3 * kRecordLength + 1);
  }
  TempDir dir;
  std::string path;
  std::string good;
};

TEST_P(CorruptTable, OpenReportsTheProblemAndLeavesTheFileAlone) {
  std::string bad = good;
  GetParam().mutate(bad);
  writeFile(path, bad);
  const std::string memo = readFile(dir.file("ZLY.DBT"));
  // Each mode is tried in a fresh runtime: exclusive, shared, and shared read-only.
  for (OpenOptions options : {OpenOptions{true, false}, OpenOptions{false, false}, OpenOptions{false, true}}) {
    SCOPED_TRACE(testing::Message() << "exclusive " << options.exclusive << " read-only " << options.readOnly);
    storage::Runtime rt{storage::DriveMap{}};
    auto e = catchError([&] { rt.workspace.use(path, options); });
    EXPECT_EQ(e.description().genCode, GetParam().code);
    const std::string message = e.what();
    EXPECT_NE(message.find(path), std::string::npos) << message;
    EXPECT_NE(message.find(GetParam().problem), std::string::npos) << message;
    // A failed open leaves no work area selected.
    EXPECT_EQ(rt.workspace.current(), nullptr);
  }
  EXPECT_EQ(readFile(path), bad);
  EXPECT_EQ(readFile(dir.file("ZLY.DBT")), memo);
  // The failed opens left no lock behind.
  writeFile(path, good);
  storage::Runtime rt{storage::DriveMap{}};
  EXPECT_EQ(rt.workspace.use(path, OpenOptions{true, false}), OpenStatus::Ok);
}

INSTANTIATE_TEST_SUITE_P(Damages, CorruptTable, testing::ValuesIn(kDamages),
                         [](const testing::TestParamInfo<Damage>& info) {
                           // gtest parameter names may hold only letters, digits and underscores,
                           // so every other character becomes '_'.
                           std::string name = info.param.what;
                           for (auto& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

class DamagedMemo : public CorruptTable {};

TEST_F(DamagedMemo, BlockOutsideTheMemoFileRaisesOnRead) {
  std::string bad = good;
  // 129 + 1 + 10 + 8 = 148, the first record's OPIS field.
  const std::size_t memoField = kHeaderLength + 1 + 10 + 8;
  ASSERT_EQ(bad.substr(memoField, 10), "         1");
  // The block number is kept right-aligned in the field's 10 characters.
  bad.replace(memoField, 10, "       999");
  writeFile(path, bad);
  const std::string memo = readFile(dir.file("ZLY.DBT"));
  {
    storage::Runtime rt{storage::DriveMap{}};
    // The open succeeds; the bad block is met only when the memo is read.
    ASSERT_EQ(rt.workspace.use(path, OpenOptions{true, false}), OpenStatus::Ok);
    auto* area = rt.workspace.current();
    auto e = catchError([&] { area->get("OPIS"); });
    EXPECT_EQ(e.description().genCode, GenCode::Corruption);
    const std::string message = e.what();
    EXPECT_NE(message.find(dir.file("ZLY.DBT")), std::string::npos) << message;
    EXPECT_NE(message.find("memo block 999 outside the memo file"), std::string::npos) << message;
    // Other fields of the record stay readable.
    EXPECT_EQ(area->get("NAZWA").text(), "jeden     ");
    // Copying the table meets the same error instead of copying garbage.
    EXPECT_EQ(catchError([&] { area->copyTo(dir.file("KOPIA.DBF"), {}); }).description().genCode, GenCode::Corruption);
  }
  EXPECT_EQ(readFile(path), bad);
  EXPECT_EQ(readFile(dir.file("ZLY.DBT")), memo);
}

TEST_F(DamagedMemo, MissingMemoFileIsAnOpenError) {
  std::filesystem::remove(dir.file("ZLY.DBT"));
  storage::Runtime rt{storage::DriveMap{}};
  auto e = catchError([&] { rt.workspace.use(path, OpenOptions{}); });
  // A missing memo file is an Open error, not corruption.
  EXPECT_EQ(e.description().genCode, GenCode::Open);
  EXPECT_NE(std::string(e.what()).find("ZLY.DBT"), std::string::npos) << e.what();
  // The failed open does not recreate the memo file.
  EXPECT_FALSE(std::filesystem::exists(dir.file("ZLY.DBT")));
  EXPECT_EQ(readFile(path), good);
}

}  // namespace
