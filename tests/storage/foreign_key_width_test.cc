// Foreign indexes whose stored key length differs from the width of their
// key expression's text: the key is padded with blanks or cut to the key
// length everywhere one is built (open, seek, append, key change, check,
// rebuild). The index files are assembled byte by byte as another writer
// would leave them and read back with the independent test-side reader.
#include <gtest/gtest.h>

#include <algorithm>

#include "storage/index_tools.h"
#include "storage/ntx/ntx_fixture.h"
#include "storage/ntx/ntx_test_util.h"
#include "table_helpers.h"

using namespace table_test;
using storage::OpenOptions;
using storage::OpenStatus;
using storage::Runtime;
using testing_support::readFile;
using testing_support::TempDir;

namespace {

struct Firm {
  std::string nr, id;
};

const Structure kFirmy = {{"NR_KON", 'C', 5, 0}, {"ID_KON", 'C', 13, 0}};
const std::vector<Firm> kFirms = {
    {"00001", "123-456-78-90"}, {"00002", "987-654-32-10"}, {"00003", "555-444-33-22"}, {"00004", "DE123456789"}};

struct Case {
  const char* name;
  std::string expression;
  int keyLength;
  // The expression's text on a record, computed here without the evaluator.
  std::string (*text)(const Firm&);
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::string withoutDashes(const Firm& f) {
  std::string s = f.id + std::string(13 - f.id.size(), ' ');  // the field's trailing blanks stay
  s.erase(std::remove(s.begin(), s.end(), '-'), s.end());
  return s;
}
std::string numberAndId(const Firm& f) { return f.nr + f.id + std::string(13 - f.id.size(), ' '); }

// The key another writer stores: the text padded or cut to the key length.
std::string storedKey(const std::string& text, int keyLength) {
  std::string k = text.substr(0, static_cast<std::size_t>(keyLength));
  k.resize(static_cast<std::size_t>(keyLength), ' ');
  return k;
}

class ForeignKeyWidth : public testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    std::vector<std::vector<Value>> rows;
    for (const Firm& f : kFirms) rows.push_back({text(f.nr), text(f.id)});
    writeTable(table, kFirmy, rows);
    // One leaf of a foreign maximum of 4 entries, in key order.
    const Case& c = GetParam();
    std::vector<ntx_test::Entry> entries;
    for (std::size_t i = 0; i < kFirms.size(); ++i)
      entries.emplace_back(storedKey(c.text(kFirms[i]), c.keyLength), static_cast<std::uint32_t>(i + 1));
    std::sort(entries.begin(), entries.end());
    ntx_fixture::File f{c.keyLength, 4};
    f.header(6, 1, 1024, 0, 0, c.expression);
    std::vector<ntx_fixture::Item> items;
    for (const auto& [key, recno] : entries) items.push_back({0, recno, key});
    items.push_back({0, 0, ""});
    f.page(1024, items);
    testing_support::writeFile(index, f.bytes);
  }

  std::vector<ntx_test::Entry> expected(const std::vector<Firm>& firms) const {
    std::vector<ntx_test::Entry> out;
    for (std::size_t i = 0; i < firms.size(); ++i)
      out.emplace_back(storedKey(GetParam().text(firms[i]), GetParam().keyLength), static_cast<std::uint32_t>(i + 1));
    std::sort(out.begin(), out.end());
    return out;
  }

  TempDir dir;
  std::string table = dir.file("FIRMY.DBF");
  std::string index = dir.file("FIRMY_NI.NTX");
};

TEST_P(ForeignKeyWidth, KeysArePaddedOrCutToTheStoredLength) {
  const Case& c = GetParam();
  std::vector<Firm> firms = kFirms;
  {
    Runtime rt{storage::DriveMap{}};
    ASSERT_EQ(rt.workspace.use(table, OpenOptions{false, false}), OpenStatus::Ok);
    rt.workspace.openIndex(index);
    storage::WorkArea& a = *rt.workspace.current();
    // Seek by the start of a key, then walk the order.
    const std::string prefix = storedKey(c.text(kFirms[2]), c.keyLength).substr(0, 6);
    EXPECT_TRUE(a.seek(text(prefix), false)) << prefix;
    EXPECT_EQ(a.recno(), 3u);
    std::vector<std::uint32_t> walked;
    for (a.goTop(); !a.eof(); a.skip(1)) walked.push_back(a.recno());
    EXPECT_EQ(walked.size(), kFirms.size());

    // An appended record and a changed key go in at the stored length.
    ASSERT_TRUE(a.append());
    a.put("NR_KON", text("00005"));
    a.put("ID_KON", text("111-222-33-44"));
    firms.push_back({"00005", "111-222-33-44"});
    a.unlock();
    a.goTo(2);
    ASSERT_TRUE(a.lockRecord());
    a.put("ID_KON", text("99-88"));
    firms[1].id = "99-88";
    a.unlock();
    rt.workspace.closeAll();
  }
  SKIP_WITHOUT_PEER();
  ntx_test::PeerWalk peer = ntx_test::peerWalk(index);
  ASSERT_EQ(peer.status, 0) << peer.output;
  EXPECT_EQ(ntx_test::show(peer.entries), ntx_test::show(expected(firms)));

  // The check evaluates keys the same way; a rebuild keeps the stored length.
  Runtime rt{storage::DriveMap{}};
  ASSERT_EQ(rt.workspace.use(table, OpenOptions{true, false}), OpenStatus::Ok);
  storage::IndexCheck check = storage::checkIndex(rt.workspace, rt.workspace.selected(), index);
  EXPECT_TRUE(check.ok()) << check.problem;
  storage::rebuildIndex(rt.workspace, index);
  const std::string rebuilt = readFile(index);
  EXPECT_EQ(le16(rebuilt, 14), static_cast<unsigned>(c.keyLength));
  check = storage::checkIndex(rt.workspace, rt.workspace.selected(), index, true);
  EXPECT_TRUE(check.ok()) << check.problem;
  SKIP_WITHOUT_PEER();
  peer = ntx_test::peerWalk(index);
  ASSERT_EQ(peer.status, 0) << peer.output;
  EXPECT_EQ(ntx_test::show(peer.entries), ntx_test::show(expected(firms)));
}

INSTANTIATE_TEST_SUITE_P(Cases, ForeignKeyWidth,
                         testing::Values(Case{"ShorterTextThanTheKey", "strtran(ID_KON,\"-\")", 13, withoutDashes},
                                         Case{"LongerTextThanTheKey", "NR_KON+ID_KON", 9, numberAndId}),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
