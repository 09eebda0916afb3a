// Work areas moving through index orders: navigation, seek, maintenance of
// every open index, conditions, reindexing, relations and shared use.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <tuple>

#include "storage/codepage.h"
#include "storage/ntx/ntx_key.h"
#include "table_helpers.h"

namespace {

using storage::OpenOptions;
using storage::OpenStatus;
using storage::Runtime;
using storage::Value;
using storage::WorkArea;
using table_test::num;
using table_test::text;

const storage::Structure kPostings = {
    {"KONTO", 'C', 6, 0}, {"KWOTA", 'N', 10, 2}, {"DATA", 'D', 8, 0}, {"NR", 'N', 5, 0}};

Value date(int y, int m, int d) { return Value::date(storage::Date::fromYmd(y, m, d)); }

class OrdersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    table_ = dir_.file("DKR.DBF");
    table_test::writeTable(table_, kPostings,
                           {{text("201"), num(100), date(2026, 5, 3), num(1)},
                            {text("131"), num(-20.5), date(2026, 5, 1), num(2)},
                            {text("201"), num(7), date(2026, 5, 2), num(3)},
                            {text("700"), num(0), date(2026, 4, 30), num(4)},
                            {text("131"), num(-3), Value::date({}), num(5)},
                            {text("0"), num(55), date(2026, 5, 9), num(6)}},
                           {4});
  }

  WorkArea& open(Runtime& rt, bool exclusive = true) {
    EXPECT_EQ(rt.workspace.use(table_, OpenOptions{exclusive, false}), OpenStatus::Ok);
    return *rt.workspace.current();
  }

  // Record numbers in the order the area walks them, top to bottom.
  static std::vector<std::uint32_t> walk(WorkArea& a) {
    std::vector<std::uint32_t> out;
    for (a.goTop(); !a.eof(); a.skip(1)) out.push_back(a.recno());
    return out;
  }
  static std::vector<std::uint32_t> walkBack(WorkArea& a) {
    std::vector<std::uint32_t> out;
    for (a.goBottom(); !a.bof(); a.skip(-1)) {
      out.push_back(a.recno());
      if (out.size() > 100000) break;
    }
    return out;
  }

  testing_support::TempDir dir_;
  std::string table_;
};

TEST_F(OrdersTest, NavigationFollowsTheKeyAndSkipsDeletedRecords) {
  Runtime rt{storage::DriveMap{}};
  WorkArea& a = open(rt);
  rt.workspace.createIndex(dir_.file("KONTO.NTX"), "KONTO");
  // Equal keys keep record order; record 4 is deleted and hidden.
  EXPECT_EQ(walk(a), (std::vector<std::uint32_t>{6, 2, 5, 1, 3}));
  EXPECT_EQ(walkBack(a), (std::vector<std::uint32_t>{3, 1, 5, 2, 6}));
  a.goTop();
  a.skip(-1);
  EXPECT_TRUE(a.bof());
  EXPECT_EQ(a.recno(), 6u);

  rt.settings.deletedHidden = false;
  EXPECT_EQ(walk(a), (std::vector<std::uint32_t>{6, 2, 5, 1, 3, 4}));
  rt.settings.deletedHidden = true;

  a.setFilter([&a] { return a.get("KWOTA").num() > 0; });
  EXPECT_EQ(walk(a), (std::vector<std::uint32_t>{6, 1, 3}));
  a.clearFilter();

  a.setOrder(0);
  EXPECT_EQ(walk(a), (std::vector<std::uint32_t>{1, 2, 3, 5, 6}));
}

TEST_F(OrdersTest, NumericAndDateKeysOrderByValue) {
  Runtime rt{storage::DriveMap{}};
  WorkArea& a = open(rt);
  rt.workspace.createIndex(dir_.file("KWOTA"), "KWOTA");
  EXPECT_EQ(walk(a), (std::vector<std::uint32_t>{2, 5, 3, 6, 1}));
  rt.workspace.createIndex(dir_.file("DATA"), "DATA");
  // The empty date sorts first.
  EXPECT_EQ(walk(a), (std::vector<std::uint32_t>{5, 2, 3, 1, 6}));
  rt.workspace.createIndex(dir_.file("MIX"), "KONTO+dtos(DATA)");
  EXPECT_EQ(walk(a), (std::vector<std::uint32_t>{6, 5, 2, 3, 1}));
}

TEST_F(OrdersTest, SeekFindsPrefixesAndLandsAsTheSettingsSay) {
  Runtime rt{storage::DriveMap{}};
  WorkArea& a = open(rt);
  rt.workspace.createIndex(dir_.file("KONTO"), "KONTO");
  struct Case {
    std::string value;
    bool soft;
    bool found;
    bool eof;
    std::uint32_t recno;
  };
  const Case cases[] = {
      {"131", false, true, false, 2},       // first of equal keys
      {"2", false, true, false, 1},         // a shorter value matches a prefix
      {"201   ", false, true, false, 1},    // the full key
      {"201    X", false, false, true, 0},  // longer than the key: nothing
      {"15", false, false, true, 0},        // missing: end of file
      {"15", true, false, false, 1},        // soft: the next higher key
      {"700", false, false, true, 0},       // only a deleted record has it
      {"9", true, false, true, 0},          // soft past the last key
      {"", false, true, false, 6},          // empty matches the first key
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("seek '" + c.value + "' soft=" + std::to_string(c.soft));
    bool found = a.seek(text(c.value), c.soft);
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(a.found(), c.found);
    EXPECT_EQ(a.eof(), c.eof);
    if (!c.eof) {
      EXPECT_EQ(a.recno(), c.recno);
    }
  }
  // After a seek, skipping goes on in key order.
  ASSERT_TRUE(a.seek(text("131"), false));
  a.skip(1);
  EXPECT_EQ(a.recno(), 5u);
  a.skip(1);
  EXPECT_EQ(a.recno(), 1u);
}

TEST_F(OrdersTest, SeekEncodesNumbersAndDatesAsTheKey) {
  Runtime rt{storage::DriveMap{}};
  WorkArea& a = open(rt);
  rt.workspace.createIndex(dir_.file("KWOTA"), "KWOTA");
  EXPECT_TRUE(a.seek(num(-20.5), false));
  EXPECT_EQ(a.recno(), 2u);
  EXPECT_FALSE(a.seek(num(-4), true));
  EXPECT_EQ(a.recno(), 5u);  // -3 is the next higher
  rt.workspace.createIndex(dir_.file("DATA"), "DATA");
  EXPECT_TRUE(a.seek(date(2026, 5, 2), false));
  EXPECT_EQ(a.recno(), 3u);
  EXPECT_TRUE(a.seek(Value::date({}), false));
  EXPECT_EQ(a.recno(), 5u);
}

TEST_F(OrdersTest, EveryOpenIndexFollowsAppendsAndKeyChanges) {
  {
    Runtime rt{storage::DriveMap{}};
    open(rt);
    rt.workspace.createIndex(dir_.file("KONTO"), "KONTO");
    rt.workspace.createIndex(dir_.file("KWOTA"), "KWOTA");
    rt.workspace.closeAll();
  }
  Runtime rt{storage::DriveMap{}};
  WorkArea& a = open(rt);
  rt.workspace.openIndex(dir_.file("KONTO.NTX"));
  rt.workspace.openIndex(dir_.file("kwota.ntx"));  // any letter case finds the file
  ASSERT_EQ(a.orderCount(), 2);
  EXPECT_EQ(a.order(), 1);

  ASSERT_TRUE(a.append());
  a.put("KONTO", text("140"));
  a.put("KWOTA", num(-100));
  ASSERT_TRUE(a.seek(text("131"), false));  // record 2
  a.put("KONTO", text("999"));              // moves to the end of the order
  a.put("KWOTA", num(1000));
  a.goTop();
  EXPECT_EQ(walk(a), (std::vector<std::uint32_t>{6, 5, 7, 1, 3, 2}));
  a.setOrder(2);
  EXPECT_EQ(walk(a), (std::vector<std::uint32_t>{7, 5, 3, 6, 1, 2}));
  rt.workspace.closeAll();

  // The files hold what a rebuild from the table would hold.
  Runtime check{storage::DriveMap{}};
  WorkArea& b = open(check);
  check.workspace.openIndex(dir_.file("KWOTA"));
  EXPECT_EQ(walk(b), (std::vector<std::uint32_t>{7, 5, 3, 6, 1, 2}));
  b.reindex();
  EXPECT_EQ(walk(b), (std::vector<std::uint32_t>{7, 5, 3, 6, 1, 2}));
}

TEST_F(OrdersTest, ConditionDecidesWhichRecordsTheIndexHolds) {
  Runtime rt{storage::DriveMap{}};
  WorkArea& a = open(rt);
  rt.workspace.createIndex(dir_.file("PLUS"), "KONTO", "KWOTA > 0");
  EXPECT_EQ(walk(a), (std::vector<std::uint32_t>{6, 1, 3}));
  a.goTo(2);
  a.put("KWOTA", num(1));  // now meets the condition
  a.goTo(1);
  a.put("KWOTA", num(-1));  // no longer does
  a.goTo(0);
  EXPECT_EQ(walk(a), (std::vector<std::uint32_t>{6, 2, 3}));
  // Skipping from a record outside the order goes on from where its key stands.
  a.goTo(5);
  a.skip(1);
  EXPECT_EQ(a.recno(), 3u);
}

TEST_F(OrdersTest, PackAndZapRebuildTheIndexes) {
  Runtime rt{storage::DriveMap{}};
  WorkArea& a = open(rt);
  rt.workspace.createIndex(dir_.file("KONTO"), "KONTO");
  a.goTo(1);
  a.deleteRecord();
  EXPECT_EQ(a.pack(), 4u);
  rt.settings.deletedHidden = false;  // nothing deleted is left to hide
  std::vector<std::string> keys;
  for (a.goTop(); !a.eof(); a.skip(1)) keys.push_back(a.get("KONTO").text());
  EXPECT_EQ(keys, (std::vector<std::string>{"0     ", "131   ", "131   ", "201   "}));
  a.zap();
  EXPECT_TRUE(a.eof());
  EXPECT_FALSE(a.seek(text("1"), false));
}

// A rebuild that fails leaves the area without that order, the others
// rebuilt, and reports the error with the index file; nothing refers to a
// lost order afterwards.
TEST_F(OrdersTest, FailedRebuildAfterPackOrZapDropsTheOrderCleanly) {
  struct Case {
    const char* name;
    bool zap;
    storage::GenCode code;
  } cases[] = {
      // The key names a variable released since the index was made.
      {"pack, the key fails", false, storage::GenCode::NoVar},
      // The new file cannot be made where it is built.
      {"zap, the file cannot be created", true, storage::GenCode::Create},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Runtime rt{storage::DriveMap{}};
    WorkArea& a = open(rt);
    rt.variables.setPublic("SUFIKS", text("/"));
    for (const auto& [file, key] : {std::pair{"KONTO", "KONTO"}, {"ZMIENNA", "KONTO+SUFIKS"}, {"NR", "NR"}})
      rt.workspace.createIndex(dir_.file(file), key);
    a.clearOrders();
    for (const char* file : {"KONTO", "ZMIENNA", "NR"}) rt.workspace.openIndex(dir_.file(file));
    a.setOrder(2);
    if (c.zap)
      std::filesystem::create_directory(dir_.file("ZMIENNA.NTX.tmp"));
    else
      rt.variables.releasePublic("SUFIKS");
    a.goTo(1);
    a.deleteRecord();
    storage::Error e = table_test::catchError([&] { c.zap ? a.zap() : static_cast<void>(a.pack()); });
    EXPECT_EQ(e.description().genCode, c.code) << e.what();
    EXPECT_EQ(e.description().fileName, dir_.file("ZMIENNA.NTX")) << e.what();
    ASSERT_EQ(a.orderCount(), 2);
    EXPECT_EQ(a.order(), 0) << "the controlling order was the one lost";
    EXPECT_EQ(a.indexOrder(1).order->index().path(), dir_.file("KONTO.NTX"));
    EXPECT_EQ(a.indexOrder(2).order->index().path(), dir_.file("NR.NTX"));
    const std::vector<std::uint32_t> all =
        c.zap ? std::vector<std::uint32_t>{} : std::vector<std::uint32_t>{1, 2, 3, 4};
    EXPECT_EQ(walk(a), all);
    a.setOrder(2);
    EXPECT_EQ(walk(a), all);
    a.setOrder(1);
    EXPECT_EQ(a.seek(text("201"), false), !c.zap);
    rt.workspace.closeAll();
  }
}

TEST_F(OrdersTest, RelationPositionsTheChildOnEveryMove) {
  const std::string plan = dir_.file("PLAN.DBF");
  table_test::writeTable(plan, {{"KONTO", 'C', 6, 0}, {"NAZWA", 'C', 20, 0}},
                         {{text("131"), text("Rachunek bankowy")}, {text("201"), text("Rozrachunki")}});
  Runtime rt{storage::DriveMap{}};
  rt.workspace.select(2);
  ASSERT_EQ(rt.workspace.use(plan, OpenOptions{true, false}), OpenStatus::Ok);
  rt.workspace.createIndex(dir_.file("PLAN"), "KONTO");
  rt.workspace.select(1);
  WorkArea& a = open(rt);
  rt.workspace.setRelation("PLAN", "KONTO");
  WorkArea& child = *rt.workspace.area(2);
  std::vector<std::string> names;
  for (a.goTop(); !a.eof(); a.skip(1))
    names.push_back(child.eof() ? "-" : storage::cp852::toUtf8(child.get("NAZWA").text()));
  EXPECT_EQ(names, (std::vector<std::string>{"Rozrachunki         ", "Rachunek bankowy    ", "Rozrachunki         ",
                                             "Rachunek bankowy    ", "-"}));
  a.goTo(0);
  EXPECT_TRUE(child.eof());
  a.clearRelations();
}

TEST_F(OrdersTest, ForeignKeyThatDoesNotCompileNamesTheFile) {
  {
    Runtime rt{storage::DriveMap{}};
    open(rt);
    rt.workspace.createIndex(dir_.file("KONTO"), "KONTO");
  }
  // Rewrite the stored expression into text that does not compile.
  std::string bytes = testing_support::readFile(dir_.file("KONTO.NTX"));
  const std::string broken = "KONTO+(";
  std::copy(broken.begin(), broken.end(), bytes.begin() + 22);
  testing_support::writeFile(dir_.file("KONTO.NTX"), bytes);
  Runtime rt{storage::DriveMap{}};
  open(rt);
  auto e = table_test::catchError([&] { rt.workspace.openIndex(dir_.file("KONTO.NTX")); });
  EXPECT_NE(std::string(e.what()).find("KONTO.NTX"), std::string::npos) << e.what();
}

// A text is padded or cut to any key length; a date has a width of its own.
TEST_F(OrdersTest, DateKeyInAnIndexOfAnotherKeyLengthIsRefused) {
  {
    Runtime rt{storage::DriveMap{}};
    open(rt);
    rt.workspace.createIndex(dir_.file("KONTO"), "KONTO+KONTO");
  }
  std::string bytes = testing_support::readFile(dir_.file("KONTO.NTX"));
  std::string expr = "DATA";
  std::fill(bytes.begin() + 22, bytes.begin() + 22 + 12, '\0');
  std::copy(expr.begin(), expr.end(), bytes.begin() + 22);
  testing_support::writeFile(dir_.file("KONTO.NTX"), bytes);
  Runtime rt{storage::DriveMap{}};
  open(rt);
  auto e = table_test::catchError([&] { rt.workspace.openIndex(dir_.file("KONTO.NTX")); });
  EXPECT_EQ(e.description().genCode, storage::GenCode::Corruption);
  EXPECT_EQ(testing_support::readFile(dir_.file("KONTO.NTX")), bytes);
}

TEST_F(OrdersTest, SharedStationsSeeEachOthersKeys) {
  {
    Runtime rt{storage::DriveMap{}};
    open(rt);
    rt.workspace.createIndex(dir_.file("KONTO"), "KONTO");
  }
  Runtime one{storage::DriveMap{}}, two{storage::DriveMap{}};
  WorkArea& a = open(one, false);
  one.workspace.openIndex(dir_.file("KONTO"));
  WorkArea& b = open(two, false);
  two.workspace.openIndex(dir_.file("KONTO"));
  ASSERT_TRUE(a.append());
  a.put("KONTO", text("150"));
  a.unlock();
  ASSERT_TRUE(b.seek(text("150"), false));
  EXPECT_EQ(b.recno(), 7u);
  ASSERT_TRUE(b.lockRecord());
  b.put("KONTO", text("100"));
  b.unlock();
  EXPECT_FALSE(a.seek(text("150"), false));
  EXPECT_TRUE(a.seek(text("100"), false));
  EXPECT_EQ(walk(a), (std::vector<std::uint32_t>{6, 7, 2, 5, 1, 3}));
}

// A long random run of appends, key changes and deletions: the order always
// equals the live records sorted by key, then record number.
TEST_F(OrdersTest, RandomChangesKeepTheOrderExact) {
  Runtime rt{storage::DriveMap{}};
  WorkArea& a = open(rt);
  rt.workspace.createIndex(dir_.file("KONTO"), "KONTO");
  std::mt19937 rng(7);
  auto randomKey = [&] { return std::to_string(100 + rng() % 60); };
  for (int step = 0; step < 3000; ++step) {
    int op = static_cast<int>(rng() % 10);
    if (op < 5 || a.lastRec() < 10) {
      ASSERT_TRUE(a.append());
      a.put("KONTO", text(randomKey()));
    } else {
      a.goTo(1 + rng() % a.lastRec());
      if (op < 9)
        a.put("KONTO", text(randomKey()));
      else
        a.deleteRecord();
    }
  }
  std::vector<std::tuple<std::string, std::uint32_t>> expected;
  a.setOrder(0);
  for (a.goTop(); !a.eof(); a.skip(1)) expected.emplace_back(a.get("KONTO").text(), a.recno());
  std::sort(expected.begin(), expected.end());
  a.setOrder(1);
  std::vector<std::tuple<std::string, std::uint32_t>> actual;
  for (a.goTop(); !a.eof(); a.skip(1)) actual.emplace_back(a.get("KONTO").text(), a.recno());
  EXPECT_EQ(actual, expected);
  std::vector<std::uint32_t> backwards = walkBack(a);
  std::reverse(backwards.begin(), backwards.end());
  std::vector<std::uint32_t> forwards;
  for (const auto& e : actual) forwards.push_back(std::get<1>(e));
  EXPECT_EQ(backwards, forwards);
}

}  // namespace

namespace {

// A key that names something the run does not have (another installation's
// variable) fails while the key is evaluated, not compiled: the error names
// the index file, on opening the index and on a later key change alike.
TEST_F(OrdersTest, KeyFailingAtEvaluationNamesTheIndexFile) {
  const std::string index = dir_.file("DKR_X.NTX");
  {
    Runtime rt;
    rt.variables.setPublic("MIXSIAC", Value::character("05"));
    open(rt);
    rt.workspace.createIndex(index, "KONTO+MIXSIAC");
    rt.workspace.closeAll();
  }
  Runtime rt;
  open(rt);
  try {
    rt.workspace.openIndex(index);
    FAIL() << "the key's missing variable was not reported";
  } catch (const storage::Error& e) {
    EXPECT_EQ(e.description().fileName, index);
    EXPECT_NE(e.description().description.find("MIXSIAC"), std::string::npos) << e.what();
  }
  // Opened while the variable exists, the same holds when a key changes
  // after it is gone.
  rt.variables.setPublic("MIXSIAC", Value::character("05"));
  rt.workspace.openIndex(index);
  rt.variables.releasePublic("MIXSIAC");
  WorkArea& a = *rt.workspace.current();
  a.goTop();
  try {
    a.put("KONTO", text("999"));
    a.flush();
    FAIL() << "the key change did not evaluate the key";
  } catch (const storage::Error& e) {
    EXPECT_EQ(e.description().fileName, index);
  }
}

}  // namespace

// skipToWanted stops where repeated skip(1) would meet a wanted record, in
// natural and index order, exclusive and shared, passing deleted records;
// its hold on the index is gone afterwards, so another station can write.
TEST_F(OrdersTest, SkipToWantedStopsWhereSkipWouldMeetAWantedRecord) {
  struct Case {
    bool exclusive;
    bool indexed;
  };
  for (const Case c : {Case{true, false}, Case{true, true}, Case{false, false}, Case{false, true}}) {
    SCOPED_TRACE(std::string(c.exclusive ? "exclusive" : "shared") + (c.indexed ? ", KONTO" : ", natural"));
    Runtime rt;
    WorkArea& a = open(rt, c.exclusive);
    if (c.indexed) {
      if (c.exclusive)
        rt.workspace.createIndex(dir_.file("KONTO.NTX"), "KONTO");
      else
        rt.workspace.openIndex(dir_.file("KONTO.NTX"));
    }
    a.goTo(3);
    if (c.exclusive) {
      ASSERT_TRUE(a.lockRecord());
      a.deleteRecord();
      a.flush();
    }
    for (const std::vector<std::uint32_t>& wanted :
         {std::vector<std::uint32_t>{1, 3, 4}, {2, 6}, {}, {1, 2, 3, 4, 5, 6}}) {
      auto isWanted = [&](std::uint32_t r) { return std::find(wanted.begin(), wanted.end(), r) != wanted.end(); };
      std::vector<std::uint32_t> expected, got;
      a.goTop();
      const std::uint32_t first = a.recno();
      for (a.skip(1); !a.eof(); a.skip(1))
        if (isWanted(a.recno())) expected.push_back(a.recno());
      a.goTo(first);
      a.goTop();
      while (a.skipToWanted(isWanted)) got.push_back(a.recno());
      EXPECT_TRUE(a.eof());
      EXPECT_EQ(got, expected);
    }
    if (!c.exclusive && c.indexed) {
      const std::size_t before = walk(a).size();
      Runtime other;
      WorkArea& b = open(other, false);
      other.workspace.openIndex(dir_.file("KONTO.NTX"));
      ASSERT_TRUE(b.append());
      b.put("KONTO", Value::character("500"));
      b.flush();
      b.unlock();
      other.workspace.closeAll();
      EXPECT_EQ(walk(a).size(), before + 1) << "the other station's new record is in the order";
    }
    rt.workspace.closeAll();
  }
}
