// SORTUJ through the function table, as a menu option calls it: the index
// it builds (the same bytes as an index created directly, read by the
// independent walker), the condition, the relation, the packing once per
// run and never of EDIT, and the progress bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "console/main_menu.h"
#include "headless_console.h"
#include "storage/codepage.h"
#include "storage/expr/evaluator.h"
#include "storage/ntx/ntx_test_util.h"
#include "storage/runtime.h"

namespace {

using storage::Value;
using testing_support::HeadlessConsole;

// Contractors: NR 00001..count, NAZWA a name that does not sort like the
// number, GR one of three groups; the records in `deleted` are marked.
void writeContractors(storage::Runtime& rt, const std::string& path, int count, const std::vector<int>& deleted) {
  rt.workspace.create(path, {{"NR", 'C', 5, 0}, {"NAZWA", 'C', 20, 0}, {"GR", 'C', 3, 0}});
  rt.workspace.select(1);
  ASSERT_EQ(rt.workspace.use(path, storage::OpenOptions{true, false}), storage::OpenStatus::Ok);
  storage::WorkArea& a = *rt.workspace.current();
  const char* groups[] = {"ODB", "DOS", "INN"};
  for (int i = 1; i <= count; ++i) {
    ASSERT_TRUE(a.append());
    char nr[8];
    std::snprintf(nr, sizeof nr, "%05d", i);
    a.put("NR", Value::character(nr));
    a.put("NAZWA", Value::character("FIRMA " + std::to_string((i * 37) % 101)));
    a.put("GR", Value::character(groups[i % 3]));
    if (std::find(deleted.begin(), deleted.end(), i) != deleted.end()) a.deleteRecord();
  }
  rt.workspace.closeAll();
}

class IndexSort : public testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
  }
  void TearDown() override { std::filesystem::current_path(previous_); }

  // Evaluates the texts one after the other as a menu option would.
  void run(const std::vector<std::string>& calls, double priority = 5) {
    rt_.variables.setPublic("_PRIORYTET", Value::number(priority));
    for (const std::string& call : calls) storage::expr::evaluate(rt_, call);
  }

  std::uint32_t records(const std::string& table) {
    storage::Runtime other{storage::DriveMap{}};
    EXPECT_EQ(other.workspace.use(table, storage::OpenOptions{false, true}), storage::OpenStatus::Ok);
    return other.workspace.current()->lastRec();
  }

  testing_support::TempDir dir_;
  std::filesystem::path previous_;
  storage::Runtime rt_{storage::DriveMap{}};
  HeadlessConsole hc_{""};
  console::MenuSession m_{hc_.console, rt_, "KARTOTEKA"};
  bool registered_ = (console::registerMenuFunctions(m_), true);
};

std::string fileBytes(const std::string& path) { return testing_support::readFile(path); }

TEST_F(IndexSort, BuildsTheSameIndexAsCreatingItDirectly) {
  writeContractors(rt_, "GRUPY.DBF", 0, {});
  {
    // The group dictionary the relation seeks in.
    rt_.workspace.create("GR.DBF", {{"KOD", 'C', 3, 0}, {"OPIS", 'C', 10, 0}});
    rt_.workspace.select(1);
    ASSERT_EQ(rt_.workspace.use("GR.DBF", storage::OpenOptions{true, false}), storage::OpenStatus::Ok);
    for (auto [kod, opis] : {std::pair{"DOS", "DOSTAWCA"}, {"INN", "INNY"}, {"ODB", "ODBIORCA"}}) {
      ASSERT_TRUE(rt_.workspace.current()->append());
      rt_.workspace.current()->put("KOD", Value::character(kod));
      rt_.workspace.current()->put("OPIS", Value::character(opis));
    }
    rt_.workspace.createIndex("GR", "KOD");
    rt_.workspace.closeAll();
  }
  struct Case {
    const char* name;
    const char* key;
    const char* condition;
    bool related;
    // The expected keys in index order, from the rows as written.
    std::function<std::vector<std::string>(int nr, const std::string& nazwa, const std::string& gr)> keyOf;
  } cases[] = {
      {"by name", "NAZWA", "", false,
       [](int, const std::string& n, const std::string&) { return std::vector<std::string>{n}; }},
      {"by number, one group", "NR", "GR='DOS'", false,
       [](int nr, const std::string&, const std::string& g) {
         char t[8];
         std::snprintf(t, sizeof t, "%05d", nr);
         return g == "DOS" ? std::vector<std::string>{t} : std::vector<std::string>{};
       }},
      {"by the related group's name", "GR->OPIS+NR", "", true,
       [](int nr, const std::string&, const std::string& g) {
         char t[8];
         std::snprintf(t, sizeof t, "%05d", nr);
         const std::string opis = g == "DOS" ? "DOSTAWCA  " : g == "INN" ? "INNY      " : "ODBIORCA  ";
         return std::vector<std::string>{opis + t};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeContractors(rt_, "FIRMY.DBF", 45, {});
    std::filesystem::remove("BYSORT.NTX");
    std::string call = std::string("SORTUJ('FIRMY','BYSORT','") + c.key + "'";
    if (c.related) {
      rt_.workspace.select(0);
      ASSERT_EQ(rt_.workspace.use("GR.DBF", storage::OpenOptions{false, true}), storage::OpenStatus::Ok);
      rt_.workspace.openIndex("GR");
      rt_.workspace.current()->setOrder(1);
      call += ",'GR','GR'";
    } else {
      call += ",'',''";
    }
    call += std::string(",\"") + c.condition + "\")";
    run({call});
    // SORTUJ closed its table and nothing else.
    EXPECT_EQ(rt_.workspace.areaOf("FIRMY"), 0);

    // The same index created directly over the same table.
    rt_.workspace.select(0);
    ASSERT_EQ(rt_.workspace.use("FIRMY.DBF", storage::OpenOptions{true, false}), storage::OpenStatus::Ok);
    if (c.related) rt_.workspace.setRelation("GR", "GR");
    rt_.workspace.createIndex("DIRECT", std::string("(") + c.key + ")", c.condition);
    rt_.workspace.closeAll();
    const std::string sorted = fileBytes("BYSORT.NTX"), direct = fileBytes("DIRECT.NTX");
    ASSERT_FALSE(sorted.empty());
    EXPECT_TRUE(sorted == direct) << "the two index files differ";

    std::vector<ntx_test::Entry> expected;
    for (int i = 1; i <= 45; ++i) {
      const char* groups[] = {"ODB", "DOS", "INN"};
      std::string name = "FIRMA " + std::to_string((i * 37) % 101);
      name.resize(20, ' ');
      for (const std::string& k : c.keyOf(i, name, groups[i % 3])) expected.emplace_back(k, i);
    }
    std::stable_sort(expected.begin(), expected.end(),
                     [](const ntx_test::Entry& x, const ntx_test::Entry& y) { return x.first < y.first; });
    const ntx_test::PeerWalk walk = ntx_test::peerWalk(dir_.file("BYSORT.NTX"));
    ASSERT_EQ(walk.status, 0) << walk.output;
    EXPECT_EQ(ntx_test::show(walk.entries), ntx_test::show(expected));
    rt_.workspace.closeAll();
  }
}

TEST_F(IndexSort, PacksATableOncePerRunAndNeverEdit) {
  writeContractors(rt_, "FIRMY.DBF", 20, {3, 4});
  writeContractors(rt_, "EDIT.DBF", 20, {5});
  struct Step {
    const char* call;
    const char* table;
    std::uint32_t recordsAfter;
  } steps[] = {
      {"SORTUJ('FIRMY','F1','NR')", "FIRMY.DBF", 18},            // packed
      {"SORTUJ('FIRMY','F2','NAZWA',,,,.F.)", "FIRMY.DBF", 18},  // no pack asked
      {"SORTUJ('EDIT','E1','NR')", "EDIT.DBF", 20},              // EDIT is never packed
  };
  for (const Step& s : steps) {
    run({s.call});
    EXPECT_EQ(records(s.table), s.recordsAfter) << s.call;
  }
  // Deleted once more: the run remembers FIRMY as packed ...
  {
    rt_.workspace.select(1);
    ASSERT_EQ(rt_.workspace.use("FIRMY.DBF", storage::OpenOptions{true, false}), storage::OpenStatus::Ok);
    rt_.workspace.current()->goTo(1);
    rt_.workspace.current()->deleteRecord();
    rt_.workspace.closeAll();
  }
  run({"SORTUJ('FIRMY','F1','NR')"});
  EXPECT_EQ(records("FIRMY.DBF"), 18u);
  // ... until SORTUJ() forgets it.
  run({"SORTUJ()", "SORTUJ('FIRMY','F1','NR')"});
  EXPECT_EQ(records("FIRMY.DBF"), 17u);
  // The index holds the records left.
  const ntx_test::PeerWalk walk = ntx_test::peerWalk(dir_.file("F1.NTX"));
  ASSERT_EQ(walk.status, 0) << walk.output;
  EXPECT_EQ(walk.entries.size(), 17u);
}

TEST_F(IndexSort, TheProgressBarAdvancesEveryTenRecords) {
  writeContractors(rt_, "FIRMY.DBF", 57, {});
  rt_.variables.setPublic("_TOTAL", Value::number(0));
  struct Case {
    double priority;
    bool nameShown;
  } cases[] = {{10, true}, {5, false}};
  for (const Case& c : cases) {
    hc_.console.screen().clear(hc_.console.standard());
    hc_.console.progressCalls = 0;
    run({"SORTUJ('FIRMY','F1','NR')"}, c.priority);
    EXPECT_EQ(hc_.console.progressCalls, 57);
    // _TOTAL was the record count; the bar was last painted at record 50.
    EXPECT_EQ(hc_.console.screen().rowText(24), [] {
      std::string s;
      for (int i = 0; i < 80 * 50 / 57; ++i) s += "▓";
      return s;
    }());
    EXPECT_EQ(hc_.console.screen().rowText(23) == "FIRMY", c.nameShown) << hc_.console.screen().rowText(23);
    rt_.variables.setPublic("_TOTAL", Value::number(0));
  }
  // Started and finished around it, as the demo's option does: the bar is
  // taken away and _TOTAL is 0 again.
  run({"PASEK()", "SORTUJ('FIRMY','F1','NR')", "PASEK()"});
  EXPECT_EQ(hc_.console.screen().rowText(24), "");
  EXPECT_EQ(rt_.variables.find("_TOTAL")->num(), 0);
}

}  // namespace
