// Lookups through index orders: EXIST, UNIK1, REDEF, and the routines that
// open tables with their index files.
#include "console/table_lookup.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "console/table_open.h"
#include "headless_console.h"
#include "storage/codepage.h"

using namespace storage::literals;
using storage::Value;
using testing_support::HeadlessConsole;

namespace {

class LookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Records 1 to 4 hold NR 0002, 0001, 0002 and blank; order 1 is NR, order 2 upper-case NAZWA.
    rt.workspace.create(h.dir.file("SL_KON.DBF"), {{"NR", 'C', 4, 0}, {"NAZWA", 'C', 12, 0}});
    ASSERT_EQ(rt.workspace.use(h.dir.file("SL_KON.DBF"), storage::OpenOptions{true, false}), storage::OpenStatus::Ok);
    storage::WorkArea& a = *rt.workspace.current();
    for (auto [nr, name] : {std::pair{"0002", "Beta"}, {"0001", "Alfa"}, {"0002", "Beta bis"}, {"", "Pusty"}}) {
      ASSERT_TRUE(a.append());
      a.put("NR", Value::character(nr));
      a.put("NAZWA", Value::character(name));
    }
    rt.workspace.createIndex(h.dir.file("SL_NR"), "NR");
    rt.workspace.createIndex(h.dir.file("SL_NAZ"), "upper(NAZWA)");
    rt.workspace.close();
    // Reopened under alias KON with both indexes, so orders 1 and 2 exist.
    ASSERT_EQ(rt.workspace.use(h.dir.file("SL_KON.DBF"), storage::OpenOptions{true, false}, "KON"),
              storage::OpenStatus::Ok);
    rt.workspace.openIndex(h.dir.file("SL_NR"));
    rt.workspace.openIndex(h.dir.file("SL_NAZ"));
  }

  // Three Enters for the messages the lookups may show.
  HeadlessConsole h{"{Enter}{Enter}{Enter}"};
  storage::Runtime rt{storage::DriveMap{}};
};

TEST_F(LookupTest, ExistSeeksAndRestoresOrderRecordAndSelection) {
  storage::WorkArea& a = *rt.workspace.current();
  // Order 2, record 3 and area 5 are set so the test can check that EXIST puts each back.
  a.setOrder(2);
  a.goTo(3);
  rt.workspace.select(5);
  EXPECT_TRUE(console::EXIST(rt, Value::character("0001"), "KON", 1));
  // The alias matches regardless of case; 0003 is absent.
  EXPECT_FALSE(console::EXIST(rt, Value::character("0003"), "kon", 1));
  EXPECT_TRUE(console::EXIST(rt, Value::character("BETA BIS"), "KON"));  // current order: 2
  // Selected area, order and record are back as set before the lookups.
  EXPECT_EQ(rt.workspace.selected(), 5);
  EXPECT_EQ(a.order(), 2);
  EXPECT_EQ(a.recno(), 3u);
}

TEST_F(LookupTest, Unik1RefusesEmptyAndRepeatedValues) {
  storage::WorkArea& a = *rt.workspace.current();
  a.goTo(2);  // 0001: once
  EXPECT_TRUE(console::UNIK1(h.console, rt, 1, 1));
  a.goTo(3);  // 0002: twice
  // A repeated key is refused with a message and the record pointer stays where it was.
  EXPECT_FALSE(console::UNIK1(h.console, rt, 1, 1));
  EXPECT_EQ(a.recno(), 3u);
  a.goTo(4);  // empty: refused without a seek
  EXPECT_FALSE(console::UNIK1(h.console, rt, 1, 1));
  auto frames = h.frames();
  // One message for the repeated key and one for the blank one; the accepted key shows none.
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_NE(frames[0].find("Powtórzenie !"), std::string::npos);
  EXPECT_NE(frames[1].find("Puste pole !"), std::string::npos);
}

TEST_F(LookupTest, RedefReportsASecondOccurrenceOfTheKey) {
  storage::WorkArea& a = *rt.workspace.current();
  a.goTo(1);
  // From record 1, whose NR is 0002, looking up 0002 in order 1 passes; 0001 and ALFA, held by
  // record 2, fail.
  EXPECT_TRUE(console::REDEF(h.console, rt, Value::character("0002"), 1));
  EXPECT_FALSE(console::REDEF(h.console, rt, Value::character("0001"), 1));
  EXPECT_FALSE(console::REDEF(h.console, rt, Value::character("ALFA"), 2));
  EXPECT_EQ(a.recno(), 1u);
  auto frames = h.frames();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_NE(frames[0].find("Powtórzenie danej !"), std::string::npos);
}

TEST_F(LookupTest, DictionaryOpensWithItsIndexesUnderSl) {
  rt.workspace.closeAll();
  rt.workspace.select(3);
  // WE_SL opens SL_KON under alias SL with the indexes in the given order, so SL_NAZ becomes order
  // 1, the selected area stays 3, and the first record by name is Alfa.
  ASSERT_TRUE(console::WE_SL(h.console, rt, h.dir.file("SL_KON"), {h.dir.file("SL_NAZ"), h.dir.file("SL_NR")}));
  EXPECT_EQ(rt.workspace.selected(), 3);
  storage::WorkArea* sl = rt.workspace.byAlias("SL");
  ASSERT_NE(sl, nullptr);
  EXPECT_EQ(sl->orderCount(), 2);
  EXPECT_EQ(sl->order(), 1);
  EXPECT_EQ(storage::cp852::toUtf8(sl->get("NAZWA").text()), "Alfa        ");  // first by name
  // WY_SL returns the value passed to it and closes SL.
  EXPECT_EQ(console::WY_SL(rt, 7), 7);
  EXPECT_EQ(rt.workspace.byAlias("SL"), nullptr);
}

TEST_F(LookupTest, SortEditRebuildsTheLayoutIndex) {
  rt.workspace.closeAll();
  const std::string cwd = std::filesystem::current_path().string();
  // SORT_EDIT works on EDIT in the current directory, so the test moves there and back.
  std::filesystem::current_path(h.dir.path());
  rt.workspace.create("EDIT", {{"BAZA", 'C', 8, 0}, {"POLE", 'C', 10, 0}});
  ASSERT_EQ(rt.workspace.use("EDIT", storage::OpenOptions{true, false}), storage::OpenStatus::Ok);
  for (auto baza : {"FIR", "DKR", "AAA"}) {
    rt.workspace.current()->append();
    rt.workspace.current()->put("BAZA", Value::character(baza));
  }
  rt.workspace.close();
  // Rebuilds the EDIT index from the table as it stands; reading in that order gives BAZA sorted.
  console::SORT_EDIT(h.console, rt);
  ASSERT_EQ(rt.workspace.use("EDIT", storage::OpenOptions{true, false}), storage::OpenStatus::Ok);
  rt.workspace.openIndex("EDIT");
  std::vector<std::string> order;
  rt.workspace.current()->goTop();
  for (auto& a = *rt.workspace.current(); !a.eof(); a.skip(1)) order.push_back(a.get("BAZA").text());
  rt.workspace.closeAll();
  std::filesystem::current_path(cwd);
  EXPECT_EQ(order, (std::vector<std::string>{"AAA     ", "DKR     ", "FIR     "}));
}

}  // namespace
