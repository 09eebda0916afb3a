// What a flushed index holds on disk while it is still open: every change
// readable from the file alone (as after a crash), the update counter
// written at once in shared mode and, in exclusive mode, when the header is
// written anyway or on closing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ntx_test_util.h"
#include "storage/ntx/ntx_index.h"
#include "support/temp_dir.h"

namespace {

using storage::ntx::NtxIndex;
using storage::ntx::NtxKeyList;
using testing_support::TempDir;

std::string key(int i) {
  std::string k = std::to_string(100000 + i);
  return k.substr(1);  // five digits
}

// The file as it is now, opened through a copy: what a crash would leave.
struct OnDisk {
  std::uint16_t counter;
  std::vector<ntx_test::Entry> entries;
};

OnDisk onDisk(const std::string& path, const std::string& copy) {
  // Removed first: MinGW's copy_file refuses to overwrite.
  std::filesystem::remove(copy);
  std::filesystem::copy_file(path, copy);
  auto index = NtxIndex::open(copy, {true, true});
  return {index->header().updateCounter, ntx_test::walkForward(*index)};
}

std::unique_ptr<NtxIndex> build(const std::string& path, int keys, bool exclusive) {
  NtxKeyList list(5);
  for (int i = 0; i < keys; ++i) list.add(key(i * 2), static_cast<std::uint32_t>(i + 1));
  return NtxIndex::create(path, {"KOD", "", 5, 0, false}, std::move(list), {exclusive, false});
}

TEST(NtxFlush, ExclusiveInsertIsOnDiskAfterFlushAndTheCounterOnClosing) {
  TempDir dir;
  const std::string path = dir.file("K.NTX");
  auto index = build(path, 10, true);
  const std::uint16_t before = onDisk(path, dir.file("C.NTX")).counter;
  ASSERT_TRUE(index->insert(key(5), 11));
  index->flush();
  const OnDisk flushed = onDisk(path, dir.file("C.NTX"));
  EXPECT_EQ(flushed.entries.size(), 11u) << ntx_test::show(flushed.entries);
  EXPECT_EQ(flushed.entries[3], (ntx_test::Entry{key(5), 11})) << ntx_test::show(flushed.entries);
  // Only the counter changed: nobody else may have the file, so it waits.
  EXPECT_EQ(flushed.counter, before);
  index.reset();
  EXPECT_EQ(onDisk(path, dir.file("C.NTX")).counter, static_cast<std::uint16_t>(before + 1));
}

TEST(NtxFlush, ExclusiveSplitsWriteTheHeaderWithTheirPages) {
  TempDir dir;
  const std::string path = dir.file("K.NTX");
  auto index = build(path, 0, true);
  std::vector<ntx_test::Entry> want;
  for (int i = 0; i < 400; ++i) {
    ASSERT_TRUE(index->insert(key(i), static_cast<std::uint32_t>(i + 1)));
    want.emplace_back(key(i), i + 1);
    index->flush();
  }
  const OnDisk flushed = onDisk(path, dir.file("C.NTX"));
  EXPECT_EQ(flushed.entries, want) << ntx_test::show(flushed.entries);
  SKIP_WITHOUT_PEER();
  const auto peer = ntx_test::peerWalk(dir.file("C.NTX"));
  EXPECT_EQ(peer.status, 0) << peer.output;
  EXPECT_EQ(peer.entries, want) << peer.output;
}

TEST(NtxFlush, SharedChangesWriteTheCounterAtOnce) {
  TempDir dir;
  const std::string path = dir.file("K.NTX");
  build(path, 10, true).reset();
  const std::uint16_t before = onDisk(path, dir.file("C.NTX")).counter;
  auto index = NtxIndex::open(path, {false, false});
  ASSERT_TRUE(index->insert(key(5), 11));
  const OnDisk changed = onDisk(path, dir.file("C.NTX"));
  EXPECT_EQ(changed.counter, static_cast<std::uint16_t>(before + 1));
  EXPECT_EQ(changed.entries.size(), 11u) << ntx_test::show(changed.entries);
  // A second station sees the change through the counter.
  auto other = NtxIndex::open(path, {false, true});
  EXPECT_EQ(ntx_test::walkForward(*other).size(), 11u);
}

}  // namespace
