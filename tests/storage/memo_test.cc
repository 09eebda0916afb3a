// Memo fields: the block number in the record and the text in the .dbt file.
#include <gtest/gtest.h>

#include "storage/codepage.h"
#include "storage/runtime.h"
#include "support/temp_dir.h"
#include "table_helpers.h"

using namespace table_test;
using namespace storage::literals;
using storage::OpenOptions;
using storage::OpenStatus;
using storage::WorkArea;
using testing_support::readFile;
using testing_support::TempDir;

namespace {

// Field 2 is a memo of width 10 that holds its block number as text. The rows written in SetUp
// fill only NR, so both memos start out blank.
const Structure kStructure = {{"NR", 'N', 3, 0}, {"OPIS", 'M', 10, 0}};

class Memo : public testing::Test {
 protected:
  void SetUp() override {
    path = dir.file("NOTY.DBF");
    writeTable(path, kStructure, {{num(1)}, {num(2)}});
    // Reopening drops what the work area holds in memory, so every later read shows what the .dbf
    // and .dbt files really contain.
    reopen();
  }
  void reopen() {
    rt.workspace.closeAll();
    ASSERT_EQ(rt.workspace.use(path, OpenOptions{true, false}), OpenStatus::Ok);
    area = rt.workspace.current();
  }
  std::uint32_t blockOf(std::uint32_t recno) {
    area->goTo(recno);
    std::string raw(area->rawField(2));
    // A blank field means the record has no memo, and std::stoul would throw on all spaces, so
    // that case gives 0. Otherwise stoul skips the leading spaces of the right-aligned number, so
    // "         1" gives 1.
    return raw.find_first_not_of(' ') == std::string::npos ? 0 : static_cast<std::uint32_t>(std::stoul(raw));
  }

  TempDir dir;
  std::string path;
  storage::Runtime rt{storage::DriveMap{}};
  WorkArea* area = nullptr;
};

TEST_F(Memo, TextRoundTripsThroughTheDbtFile) {
  const std::string polish = "Zażółć gęślą jaźń\r\nŻÓŁW"_cp;
  const std::string longText = std::string(1500, 'a') + "koniec";
  area->goTo(1);
  area->put("OPIS", text(polish));
  area->goTo(2);
  area->put("OPIS", text(longText));
  // The texts are read back only after reopening, so both must come from the .dbt and not from
  // memory.
  reopen();
  area->goTo(1);
  EXPECT_EQ(area->get("OPIS").text(), polish);
  area->goTo(2);
  EXPECT_EQ(area->get("OPIS").text(), longText);

  // On disk: right-aligned block numbers, texts ending in 0x1A 0x1A, the
  // header's next free block past the long text.
  EXPECT_EQ(std::string(area->rawField(2)), "         2");
  // Block numbers follow the order of writing: record 1 took block 1 and record 2 took block 2.
  area->goTo(1);
  EXPECT_EQ(std::string(area->rawField(2)), "         1");
  rt.workspace.closeAll();
  std::string dbt = readFile(dir.file("NOTY.DBT"));
  // Blocks are 512 bytes and block 0 is the header. So block 1 starts at offset 512 and the long
  // text's first block, block 2, starts at 1024.
  EXPECT_EQ(dbt.substr(512, polish.size() + 2), polish + "\x1A\x1A");
  EXPECT_EQ(dbt.substr(1024, longText.size() + 2), longText + "\x1A\x1A");
  EXPECT_EQ(le32(dbt, 0), 2u + 3u);  // 1502 + 2 bytes take three blocks
}

TEST_F(Memo, RewriteShorterReusesTheBlockLongerMovesToTheEnd) {
  area->goTo(1);
  area->put("OPIS", text("pierwszy tekst"));
  area->goTo(2);
  area->put("OPIS", text("drugi"));
  // In a fresh .dbt the two memos take blocks 1 and 2 in the order they are written, so block 3 is
  // the first block past both.
  const std::uint32_t first = blockOf(1), second = blockOf(2);
  ASSERT_EQ(first, 1u);
  ASSERT_EQ(second, 2u);

  area->goTo(1);
  area->put("OPIS", text("krótszy"));
  EXPECT_EQ(blockOf(1), first);
  area->goTo(1);
  area->put("OPIS", text(std::string(510, 'x')));  // 510 + 2 terminator bytes still fit one block
  EXPECT_EQ(blockOf(1), first);
  area->goTo(1);
  area->put("OPIS", text(std::string(600, 'y')));
  // 600 + 2 bytes need two blocks. Block 2 behind block 1 belongs to record 2, so the text moves
  // to the end of the file, block 3.
  EXPECT_EQ(blockOf(1), 3u);

  reopen();
  area->goTo(1);
  EXPECT_EQ(area->get("OPIS").text(), std::string(600, 'y'));
  area->goTo(2);
  EXPECT_EQ(area->get("OPIS").text(), "drugi");  // the neighbour's block is untouched
}

TEST_F(Memo, EmptyTextLeavesTheFieldBlank) {
  area->goTo(1);
  area->put("OPIS", text("coś"));
  // There is no goTo, so this clears the memo just written on record 1. Empty text stores no block
  // number at all.
  area->put("OPIS", text(""));
  EXPECT_EQ(std::string(area->rawField(2)), std::string(10, ' '));
  EXPECT_EQ(area->get("OPIS").text(), "");
  area->goTo(2);
  EXPECT_EQ(area->get("OPIS").text(), "");
  // Skipping past the last record gives the end-of-file position. A memo read there yields empty
  // text, not an error.
  area->skip(1);
  ASSERT_TRUE(area->eof());
  EXPECT_EQ(area->get("OPIS").text(), "");
}

TEST_F(Memo, SharedModeWritesMemosUnderTheRecordLock) {
  rt.workspace.closeAll();
  // Both flags false opens the table in shared mode. append() takes the new record's lock, the
  // memo is written under it, and unlock() releases it before the reopen.
  ASSERT_EQ(rt.workspace.use(path, OpenOptions{false, false}), OpenStatus::Ok);
  area = rt.workspace.current();
  ASSERT_TRUE(area->append());
  area->put("OPIS", text("dopisany"));
  area->unlock();
  reopen();
  // Record 3 is the appended one, after the two rows from SetUp.
  area->goTo(3);
  EXPECT_EQ(area->get("OPIS").text(), "dopisany");
}

}  // namespace
