// Long random sequences of changes checked against a model, through our
// cursor and through the independent test-side reader.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "ntx_fixture.h"
#include "ntx_test_util.h"
#include "storage/ntx/ntx_key.h"
#include "storage/numeric_text.h"
#include "support/temp_dir.h"

using namespace storage::ntx;
using ntx_test::Entry;
using testing_support::TempDir;

namespace {

std::string randomKey(std::mt19937& rng, int length, int alphabet) {
  std::string k;
  for (int i = 0; i < length; ++i) k += static_cast<char>('A' + rng() % static_cast<unsigned>(alphabet));
  return k;
}

std::vector<Entry> sorted(const std::set<Entry>& model) { return {model.begin(), model.end()}; }

void expectSameAsModel(NtxIndex& index, const std::set<Entry>& model, const std::string& when) {
  SCOPED_TRACE(when);
  auto expected = sorted(model);
  ASSERT_EQ(ntx_test::walkForward(index), expected);
  ASSERT_EQ(ntx_test::walkBackward(index), expected);
}

struct Stats {
  std::size_t maxPages = 0;
};

// Grows the index to about `peak` entries, then shrinks it to `low`, with
// key changes all along; returns the model.
std::set<Entry> churn(NtxIndex& index, std::set<Entry> model, std::uint32_t& nextRecno, std::mt19937& rng,
                      int keyLength, std::size_t peak, std::size_t low) {
  std::vector<Entry> live(model.begin(), model.end());
  auto removeAt = [&](std::size_t i) {
    Entry e = live[i];
    live[i] = live.back();
    live.pop_back();
    EXPECT_TRUE(index.remove(e.first, e.second)) << e.first << "/" << e.second;
    model.erase(e);
    return e;
  };
  for (int phase = 0; phase < 2; ++phase) {
    for (int step = 0;; ++step) {
      if (phase == 0 && live.size() >= peak) break;
      if (phase == 1 && live.size() <= low) break;
      unsigned dice = rng() % 10;
      bool grow = phase == 0 ? dice < 6 : dice < 3;
      if (dice == 9 && !live.empty()) {
        // A key change: the record keeps its number.
        Entry old = removeAt(rng() % live.size());
        Entry now{randomKey(rng, keyLength, 4), old.second};
        if (index.insert(now.first, now.second)) {
          model.insert(now);
          live.push_back(now);
        }
      } else if (grow || live.empty()) {
        Entry e{randomKey(rng, keyLength, 4), nextRecno++};
        EXPECT_TRUE(index.insert(e.first, e.second));
        model.insert(e);
        live.push_back(e);
      } else {
        removeAt(rng() % live.size());
      }
      if (step % 1500 == 0)
        expectSameAsModel(index, model, "phase " + std::to_string(phase) + " step " + std::to_string(step));
    }
  }
  return model;
}

void expectPeerAgrees(const std::string& path, const std::set<Entry>& model) {
  SKIP_WITHOUT_PEER();
  auto peer = ntx_test::peerWalk(path);
  ASSERT_EQ(peer.status, 0) << peer.output.substr(0, 2000);
  EXPECT_EQ(peer.entries, sorted(model));
}

}  // namespace

// Our own files: bulk built, then hundreds of splits and merges.
TEST(NtxRandom, CreatedIndexSurvivesLongChurn) {
  for (bool exclusive : {true, false}) {
    SCOPED_TRACE(exclusive ? "exclusive" : "shared");
    TempDir dir;
    const std::string path = dir.file("R.NTX");
    std::mt19937 rng(exclusive ? 7 : 11);
    std::set<Entry> model;
    NtxKeyList keys(6);
    std::uint32_t recno = 1;
    for (; recno <= 2000; ++recno) {
      Entry e{randomKey(rng, 6, 4), recno};
      keys.add(e.first, e.second);
      model.insert(e);
    }
    auto index = NtxIndex::create(path, {"KLUCZ", "", 6, 0, false}, std::move(keys), {exclusive, false});
    expectSameAsModel(*index, model, "after build");
    model = churn(*index, model, recno, rng, 6, 9000, 300);
    expectSameAsModel(*index, model, "after churn");
    index->flush();
    expectPeerAgrees(path, model);
    // Nearly every page became free when the index shrank; the peer walked
    // the free chain, and growing again reuses it before the file grows.
    std::size_t size = testing_support::readFile(path).size();
    for (int i = 0; i < 500; ++i) {
      Entry e{randomKey(rng, 6, 4), recno++};
      ASSERT_TRUE(index->insert(e.first, e.second));
      model.insert(e);
    }
    index->flush();
    EXPECT_EQ(testing_support::readFile(path).size(), size);
    expectPeerAgrees(path, model);
  }
}

// A foreign file with a small maximum (4) gives a deep tree: every few
// changes split or merge a page.
TEST(NtxRandom, ForeignSmallPagesSurviveLongChurn) {
  TempDir dir;
  const std::string path = dir.file("F.NTX");
  ntx_fixture::File f{5, 4};
  f.header(6, 65530, 1024, 0, 0, "KOD");  // the counter wraps around
  f.page(1024, {{0, 0, ""}});
  testing_support::writeFile(path, f.bytes);
  auto index = NtxIndex::open(path, {true, false});
  std::mt19937 rng(3);
  std::uint32_t recno = 1;
  auto model = churn(*index, {}, recno, rng, 5, 3000, 20);
  index->flush();
  expectPeerAgrees(path, model);
  SKIP_WITHOUT_PEER();
  auto peer = ntx_test::peerWalk(path);
  EXPECT_NE(peer.headerLine.find("max=4 half=2"), std::string::npos) << peer.headerLine;
}

TEST(NtxRandom, BulkBuildOfManyKeysIsBalancedAndComplete) {
  for (std::size_t n : {0u, 1u, 46u, 47u, 48u, 2255u, 100000u}) {
    SCOPED_TRACE("keys " + std::to_string(n));
    TempDir dir;
    std::mt19937 rng(static_cast<unsigned>(n));
    NtxKeyList keys(11);
    std::set<Entry> model;
    for (std::uint32_t r = 1; r <= n; ++r) {
      Entry e{randomKey(rng, 11, 3), r};  // short alphabet: long runs of equal prefixes
      keys.add(e.first, e.second);
      model.insert(e);
    }
    auto index = NtxIndex::create(dir.file("B.NTX"), {"NR_KON", "", 11, 0, false}, std::move(keys));
    index.reset();
    expectPeerAgrees(dir.file("B.NTX"), model);
  }
}

TEST(NtxRandom, UniqueBuildKeepsTheFirstRecordOfEachKey) {
  TempDir dir;
  NtxKeyList keys(2);
  for (auto [k, r] : std::vector<Entry>{{"BB", 1}, {"AA", 2}, {"BB", 3}, {"AA", 4}, {"CC", 5}}) keys.add(k, r);
  auto index = NtxIndex::create(dir.file("U.NTX"), {"K", "", 2, 0, true}, std::move(keys));
  EXPECT_EQ(ntx_test::walkForward(*index), (std::vector<Entry>{{"AA", 2}, {"BB", 1}, {"CC", 5}}));
}

TEST(NtxRandom, CursorKeepsItsPlaceWhileTheIndexChanges) {
  TempDir dir;
  NtxKeyList keys(3);
  for (std::uint32_t r = 1; r <= 300; ++r) keys.add(std::to_string(100 + r % 100), r);
  auto index = NtxIndex::create(dir.file("C.NTX"), {"K", "", 3, 0, false}, std::move(keys));
  auto c = index->cursor();
  ASSERT_TRUE(c->seek("150", false));
  EXPECT_EQ(c->recno(), 50u);
  ASSERT_TRUE(c->next());
  EXPECT_EQ(c->recno(), 150u);
  // The current entry goes away: next() lands on what followed it.
  ASSERT_TRUE(index->remove("150", 150));
  for (std::uint32_t r = 400; r < 700; ++r) ASSERT_TRUE(index->insert("050", r));  // many splits elsewhere
  ASSERT_TRUE(c->next());
  EXPECT_EQ(c->key(), "150");
  EXPECT_EQ(c->recno(), 250u);
  ASSERT_TRUE(c->prev());
  EXPECT_EQ(c->recno(), 50u);
}

// Two opens of one file in shared mode stand for two workstations: each
// sees the other's changes through the update counter.
TEST(NtxRandom, SharedOpensSeeEachOthersChanges) {
  TempDir dir;
  const std::string path = dir.file("S.NTX");
  NtxIndex::create(path, {"K", "", 4, 0, false}, NtxKeyList(4));
  auto a = NtxIndex::open(path, {false, false});
  auto b = NtxIndex::open(path, {false, false});
  std::mt19937 rng(5);
  std::set<Entry> model;
  for (std::uint32_t r = 1; r <= 3000; ++r) {
    NtxIndex& station = (rng() % 2) ? *a : *b;
    Entry e{randomKey(rng, 4, 5), r};
    if (r > 10 && rng() % 3 == 0) {
      e = *std::next(model.begin(), static_cast<long>(rng() % model.size()));
      ASSERT_TRUE(station.remove(e.first, e.second));
      model.erase(e);
    } else {
      ASSERT_TRUE(station.insert(e.first, e.second));
      model.insert(e);
    }
    if (r % 500 == 0) {
      expectSameAsModel(*a, model, "station a");
      expectSameAsModel(*b, model, "station b");
    }
  }
  expectPeerAgrees(path, model);
}

TEST(NtxKey, NumericKeysSortLikeTheirValues) {
  const double values[] = {-99999.99, -1000, -120.5, -100, -99.99, -5.25, -5,      -0.01,
                           0,         0.01,  0.5,    3,    12.5,   100,   99999.99};
  for (auto [width, decimals] : {std::pair{9, 2}, std::pair{12, 2}, std::pair{10, 0}}) {
    std::vector<std::string> keys;
    for (double v : values) keys.push_back(numericKey(v, width, decimals));
    for (std::size_t i = 1; i < keys.size(); ++i) {
      if (decimals == 0 && storage::roundHalfAway(values[i], 0) == storage::roundHalfAway(values[i - 1], 0)) continue;
      EXPECT_LT(keys[i - 1], keys[i]) << values[i - 1] << " vs " << values[i] << " width " << width;
      EXPECT_EQ(static_cast<int>(keys[i].size()), width);
    }
    for (std::size_t i = 0; i < keys.size(); ++i)
      EXPECT_DOUBLE_EQ(numericKeyValue(keys[i]), storage::roundHalfAway(values[i], decimals)) << keys[i];
  }
  EXPECT_EQ(numericKey(7, 5, 0), "00007");
  EXPECT_EQ(numericKey(-7, 5, 0), ",,,,%");
  EXPECT_EQ(logicalKey(true), "T");
  EXPECT_EQ(characterKey("AB", 4), "AB  ");
  EXPECT_EQ(characterKey("ABCDEF", 4), "ABCD");
}

// A shared reader seeks without the index's lock while the header shows no
// change (NtxIndex::beginUnlockedRead): after every change of the other
// station, and with its cache partly warm, each seek and step still lands
// where the model says.
TEST(NtxRandom, SharedSeeksBetweenAnotherStationsChangesSeeThem) {
  TempDir dir;
  const std::string path = dir.file("L.NTX");
  NtxIndex::create(path, {"K", "", 4, 0, false}, NtxKeyList(4));
  auto reader = NtxIndex::open(path, {false, true});
  auto writer = NtxIndex::open(path, {false, false});
  auto c = reader->cursor();
  std::mt19937 rng(11);
  std::set<Entry> model;
  auto expectSeek = [&](const std::string& probe, const std::string& step) {
    SCOPED_TRACE(step + " probe " + probe);
    auto it = model.lower_bound(Entry{probe, 0});
    const bool found = c->seek(probe, true);
    if (it == model.end()) {
      EXPECT_FALSE(found);
      EXPECT_NE(c->status(), storage::CursorStatus::Positioned);
      return;
    }
    EXPECT_EQ(found, it->first == probe);
    ASSERT_EQ(c->status(), storage::CursorStatus::Positioned);
    EXPECT_EQ(c->key(), it->first);
    EXPECT_EQ(c->recno(), it->second);
    // A few steps on, through pages perhaps not read yet.
    for (int i = 0; i < 3 && ++it != model.end(); ++i) {
      ASSERT_TRUE(c->next());
      EXPECT_EQ(c->key(), it->first);
      EXPECT_EQ(c->recno(), it->second);
    }
  };
  for (std::uint32_t r = 1; r <= 4000; ++r) {
    Entry e{randomKey(rng, 4, 5), r};
    if (r > 10 && rng() % 4 == 0) {
      e = *std::next(model.begin(), static_cast<long>(rng() % model.size()));
      ASSERT_TRUE(writer->remove(e.first, e.second));
      model.erase(e);
    } else {
      ASSERT_TRUE(writer->insert(e.first, e.second));
      model.insert(e);
    }
    // Seeks after a change (locked path), then with the header unchanged
    // (unlocked, cache hits and misses alike).
    if (r % 7 == 0)
      for (int i = 0; i < 4; ++i) expectSeek(randomKey(rng, 4, 5), "after change " + std::to_string(r));
  }
  expectSameAsModel(*reader, model, "reader");
}
