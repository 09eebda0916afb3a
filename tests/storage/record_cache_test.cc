// The record cache of exclusive tables: whatever mix of scattered reads,
// writes, appends, pack and zap, a read returns what was last written, and
// the file holds the same.
#include <gtest/gtest.h>

#include <random>

#include "storage/dbf_table.h"
#include "storage/record_cache.h"
#include "support/temp_dir.h"
#include "table_helpers.h"

using namespace table_test;
using storage::DbfTable;
using storage::OpenOptions;
using storage::OpenStatus;
using storage::RecordCache;
using testing_support::TempDir;

namespace {

constexpr int kLength = 41;  // flag byte + C40: 199 records to an 8 KB block

std::string record(std::uint32_t tag, char flag = ' ') {
  std::string r(kLength, ' ');
  r[0] = flag;
  std::string t = "R" + std::to_string(tag);
  r.replace(1, t.size(), t);
  return r;
}

// Reads every record one at a time in a scattered order, then in order, and
// compares with the model.
void expectRecords(DbfTable& table, const std::vector<std::string>& model, const std::string& step) {
  SCOPED_TRACE(step);
  ASSERT_EQ(table.recordCount(), model.size());
  std::vector<std::uint32_t> order(model.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i + 1);
  std::shuffle(order.begin(), order.end(), std::mt19937(7));
  std::string buf(kLength, '\0');
  for (std::uint32_t r : order) {
    ASSERT_TRUE(table.readRecord(r, buf.data())) << "record " << r;
    ASSERT_EQ(buf, model[r - 1]) << "record " << r;
  }
  // In order, which turns to the read-ahead window after a few records.
  for (std::uint32_t r = 1; r <= model.size(); ++r) {
    ASSERT_TRUE(table.readRecord(r, buf.data())) << "record " << r;
    ASSERT_EQ(buf, model[r - 1]) << "record " << r << " in order";
  }
  EXPECT_FALSE(table.readRecord(static_cast<std::uint32_t>(model.size() + 1), buf.data()));
}

// The file's bytes (the table stays open exclusively, so no second open).
void expectFile(const std::string& path, const std::vector<std::string>& model, const std::string& step) {
  SCOPED_TRACE(step + " (file)");
  const std::string bytes = testing_support::readFile(path);
  ASSERT_EQ(le32(bytes, 4), model.size());
  const std::size_t header = le16(bytes, 8);
  ASSERT_GE(bytes.size(), header + model.size() * kLength + 1);
  for (std::size_t r = 0; r < model.size(); ++r)
    ASSERT_EQ(bytes.substr(header + r * kLength, kLength), model[r]) << "record " << r + 1;
  EXPECT_EQ(bytes[header + model.size() * kLength], '\x1A');
}

}  // namespace

TEST(RecordCacheCoherence, WritesAppendsPackAndZap) {
  TempDir dir;
  const std::string path = dir.file("C.DBF");
  auto table = DbfTable::create(path, {{"T", 'C', 40, 0}});
  std::vector<std::string> model;
  std::uint32_t tag = 0;
  auto append = [&](int n) {
    for (int i = 0; i < n; ++i) {
      model.push_back(record(++tag));
      ASSERT_EQ(table->appendRecord(model.back().data()), model.size());
    }
  };

  append(1000);  // a partial last block, partly still buffered
  expectRecords(*table, model, "after appends");
  table->flush();
  expectRecords(*table, model, "after the first flush");
  EXPECT_GT(table->cachedBlocks(), 0u);
  append(450);  // the old last block's neighbours appear after it was cached
  expectRecords(*table, model, "appends after the last block was cached");
  table->flush();
  expectRecords(*table, model, "after flush");

  std::mt19937 rng(3);
  for (int i = 0; i < 300; ++i) {
    std::uint32_t r = 1 + rng() % static_cast<std::uint32_t>(model.size());
    model[r - 1] = record(++tag, rng() % 3 == 0 ? '*' : ' ');
    table->writeRecord(r, model[r - 1].data());
  }
  expectRecords(*table, model, "after scattered writes");
  table->flush();
  expectFile(path, model, "after scattered writes");

  std::vector<std::string> kept;
  for (const auto& m : model)
    if (m[0] != '*') kept.push_back(m);
  ASSERT_EQ(table->pack(), kept.size());
  model = kept;
  expectRecords(*table, model, "after pack");
  expectFile(path, model, "after pack");

  append(300);
  model[5] = record(++tag);
  table->writeRecord(6, model[5].data());
  expectRecords(*table, model, "appends and a write after pack");
  table->flush();
  expectFile(path, model, "appends and a write after pack");

  table->zap();
  model.clear();
  expectRecords(*table, model, "after zap");
  append(250);
  expectRecords(*table, model, "appends after zap");
  table->flush();
  expectFile(path, model, "appends after zap");
}

TEST(RecordCacheCoherence, SharedTablesReadOtherStationsWritesNotACache) {
  TempDir dir;
  const std::string path = dir.file("S.DBF");
  {
    auto t = DbfTable::create(path, {{"T", 'C', 40, 0}});
    for (std::uint32_t i = 1; i <= 500; ++i) t->appendRecord(record(i).data());
  }
  std::unique_ptr<DbfTable> reader, writer;
  ASSERT_EQ(DbfTable::open(path, OpenOptions{false, false}, &reader), OpenStatus::Ok);
  ASSERT_EQ(DbfTable::open(path, OpenOptions{false, false}, &writer), OpenStatus::Ok);
  std::string buf(kLength, '\0');
  ASSERT_TRUE(reader->readRecord(200, buf.data()));
  ASSERT_TRUE(writer->lockRecord(201));
  writer->writeRecord(201, record(9999).data());
  ASSERT_TRUE(reader->readRecord(201, buf.data()));
  EXPECT_EQ(buf, record(9999));
  EXPECT_EQ(reader->cachedBlocks(), 0u);
}

TEST(RecordCache, EvictsBeyondItsCapacityAndKeepsUpdates) {
  RecordCache cache(4 * 10, 3 * 4 * 10);  // 4 records of 10 bytes a block, 3 blocks
  cache.setRecordLength(10);
  ASSERT_EQ(cache.recordsPerBlock(), 4u);
  auto block = [](std::uint32_t first, std::uint32_t count) {
    std::string s;
    for (std::uint32_t r = first; r < first + count; ++r) s += std::string(9, 'a' + static_cast<char>(r % 26)) + "|";
    return s;
  };
  char buf[10];
  for (std::uint32_t first : {1u, 5u, 9u, 13u, 17u}) cache.put(first, block(first, 4).data(), 4);
  EXPECT_EQ(cache.blocks(), 3u);
  std::uint32_t hits = 0;
  for (std::uint32_t r = 1; r <= 20; ++r)
    if (cache.get(r, buf)) {
      ++hits;
      EXPECT_EQ(std::string(buf, 10), block(r, 1)) << r;
    }
  EXPECT_EQ(hits, 12u);
  // A short block holds only what was read; later records are misses.
  cache.put(21, block(21, 2).data(), 2);
  EXPECT_TRUE(cache.get(22, buf));
  EXPECT_FALSE(cache.get(23, buf));
  cache.update(22, "0123456789");
  ASSERT_TRUE(cache.get(22, buf));
  EXPECT_EQ(std::string(buf, 10), "0123456789");
  cache.update(23, "xxxxxxxxxx");  // not cached: nothing to change
  EXPECT_FALSE(cache.get(23, buf));
  cache.clear();
  EXPECT_FALSE(cache.get(22, buf));
}
