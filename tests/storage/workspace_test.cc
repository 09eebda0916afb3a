// Numbered work areas, aliases, selection and opening tables.
#include "storage/workspace.h"

#include <gtest/gtest.h>

#include "storage/runtime.h"
#include "support/temp_dir.h"
#include "table_helpers.h"

using namespace table_test;
using storage::GenCode;
using storage::OpenOptions;
using storage::OpenStatus;
using storage::Workspace;
using testing_support::TempDir;

namespace {

class Areas : public testing::Test {
 protected:
  void SetUp() override {
    // The names use lower, upper and mixed case, so the tests can check that opening and erasing
    // find a file whatever case a path asks for.
    for (const char* name : {"konta.dbf", "PLAN.DBF", "Obroty.dbf"})
      writeTable(dir.file(name), {{"NR", 'N', 3, 0}}, {{num(1)}});
  }
  TempDir dir;
  storage::Runtime rt{storage::DriveMap{}};
  // A reference into rt, declared after it, so rt is built first; it stays valid only as long as
  // the fixture.
  Workspace& ws = rt.workspace;
};

TEST_F(Areas, SelectZeroTakesTheFirstFreeArea) {
  EXPECT_EQ(ws.selected(), 1);
  EXPECT_EQ(ws.current(), nullptr);
  ws.select(0);
  EXPECT_EQ(ws.selected(), 1);
  ASSERT_EQ(ws.use(dir.file("konta.dbf"), OpenOptions{}), OpenStatus::Ok);
  ws.select(3);
  ASSERT_EQ(ws.use(dir.file("PLAN"), OpenOptions{}), OpenStatus::Ok);  // .DBF added, found in any case
  // Areas 1 and 3 are taken here, so select(0) picks 2, the lowest empty area; once 2 is filled,
  // the next free one is 4.
  ws.select(0);
  EXPECT_EQ(ws.selected(), 2);
  // The third argument is an explicit alias, so the table's own name OBROTY later finds no area.
  ASSERT_EQ(ws.use(dir.file("obroty"), OpenOptions{}, "obr"), OpenStatus::Ok);
  ws.select(0);
  EXPECT_EQ(ws.selected(), 4);

  struct Case {
    const char* alias;
    int area;
  } cases[] = {{"KONTA", 1}, {"konta", 1}, {"PLAN", 3}, {"OBR", 2}, {"obr  ", 2}, {"OBROTY", 0}, {"NIC", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.alias);
    EXPECT_EQ(ws.areaOf(c.alias), c.area);
    EXPECT_EQ(ws.select(std::string_view(c.alias)), c.area != 0);
    if (c.area) {
      EXPECT_EQ(ws.selected(), c.area);
      EXPECT_EQ(ws.byAlias(c.alias), ws.area(c.area));
    }
  }
  EXPECT_EQ(ws.area(2)->alias(), "OBR");
  EXPECT_EQ(ws.area(3)->alias(), "PLAN");

  // Numbers outside 0..kMaxAreas raise a Bound error rather than being clamped.
  for (int bad : {-1, Workspace::kMaxAreas + 1})
    EXPECT_EQ(catchError([&] { ws.select(bad); }).description().genCode, GenCode::Bound) << bad;
}

TEST_F(Areas, DuplicateAliasIsRefused) {
  ASSERT_EQ(ws.use(dir.file("konta.dbf"), OpenOptions{}), OpenStatus::Ok);
  ws.select(2);
  // The alias check ignores case: "konta" collides with KONTA in area 1, and the refused open
  // leaves area 2 empty.
  auto e = catchError([&] { ws.use(dir.file("PLAN.DBF"), OpenOptions{}, "konta"); });
  EXPECT_EQ(e.description().genCode, GenCode::DupAlias);
  EXPECT_EQ(ws.current(), nullptr);
  // The same table may be open twice in shared mode under two aliases.
  EXPECT_EQ(ws.use(dir.file("konta.dbf"), OpenOptions{}, "KONTA2"), OpenStatus::Ok);
}

TEST_F(Areas, UseReplacesWhatTheAreaHeldAndCloseFreesIt) {
  ASSERT_EQ(ws.use(dir.file("konta.dbf"), OpenOptions{}), OpenStatus::Ok);
  ASSERT_EQ(ws.use(dir.file("PLAN.DBF"), OpenOptions{}), OpenStatus::Ok);
  EXPECT_EQ(ws.current()->alias(), "PLAN");
  // Opening into an occupied area closes its previous table, so KONTA no longer maps to any area.
  EXPECT_EQ(ws.areaOf("KONTA"), 0);
  ws.close();
  EXPECT_EQ(ws.current(), nullptr);
  ws.close();  // closing an empty area is harmless

  for (int a : {1, 5, 9}) {
    ws.select(a);
    ASSERT_EQ(ws.use(dir.file("konta.dbf"), OpenOptions{}, "K" + std::to_string(a)), OpenStatus::Ok);
  }
  ws.select(5);
  // closeAll empties every area and resets the selection to 1, although 5 was selected.
  ws.closeAll();
  EXPECT_EQ(ws.selected(), 1);
  for (int a : {1, 5, 9}) EXPECT_EQ(ws.area(a), nullptr) << a;
  ws.select(0);
  EXPECT_EQ(ws.selected(), 1);
}

TEST_F(Areas, MissingTableSetsNetErrWithoutThrowing) {
  // Drive F maps to the temporary directory and Q is unmapped. A missing file, a missing directory
  // and an unmapped drive all report NotFound instead of throwing.
  ws.setDrives(storage::DriveMap::parse("F=" + dir.path()));
  for (const char* path : {"F:\\BRAK.DBF", "F:\\NIE\\MA\\TABELI", "Q:\\KONTA.DBF"}) {
    SCOPED_TRACE(path);
    OpenStatus status = OpenStatus::Ok;
    EXPECT_NO_THROW(status = ws.use(path, OpenOptions{}));
    EXPECT_EQ(status, OpenStatus::NotFound);
    EXPECT_TRUE(ws.netErr());
    EXPECT_EQ(ws.current(), nullptr);
    // A later successful open clears the flag.
    ASSERT_EQ(ws.use("f:\\KONTA", OpenOptions{}), OpenStatus::Ok);
    EXPECT_FALSE(ws.netErr());
    EXPECT_EQ(ws.current()->alias(), "KONTA");
  }
}

TEST_F(Areas, ExclusiveOpenKeepsOtherOpensOut) {
  // The exclusive open of the first area makes the second open of the same file, named in another
  // case, fail with SharingViolation until area 1 is closed.
  ASSERT_EQ(ws.use(dir.file("konta.dbf"), OpenOptions{true, false}), OpenStatus::Ok);
  ws.select(0);
  EXPECT_EQ(ws.use(dir.file("KONTA.DBF"), OpenOptions{}, "DRUGA"), OpenStatus::SharingViolation);
  EXPECT_TRUE(ws.netErr());
  ws.select(1);
  ws.close();
  ws.select(2);
  EXPECT_EQ(ws.use(dir.file("KONTA.DBF"), OpenOptions{}, "DRUGA"), OpenStatus::Ok);
}

TEST_F(Areas, SelectGuardRestoresTheSelection) {
  ASSERT_EQ(ws.use(dir.file("konta.dbf"), OpenOptions{}), OpenStatus::Ok);
  ws.select(2);
  ASSERT_EQ(ws.use(dir.file("PLAN.DBF"), OpenOptions{}), OpenStatus::Ok);
  {
    // The guard selects area 1 for its scope, and its destruction restores the earlier selection,
    // 2.
    Workspace::SelectGuard guard(ws, ws.areaOf("KONTA"));
    EXPECT_EQ(ws.current()->alias(), "KONTA");
  }
  EXPECT_EQ(ws.current()->alias(), "PLAN");
}

TEST_F(Areas, EraseFindsTheFileInAnyCase) {
  ws.setDrives(storage::DriveMap::parse("F=" + dir.path()));
  // The file is found through a name in another case; the second call finds nothing, and an
  // unmapped drive gives false.
  EXPECT_TRUE(ws.erase("F:\\PLAN.dbf"));
  EXPECT_FALSE(ws.erase("F:\\PLAN.DBF"));
  EXPECT_FALSE(ws.erase("Q:\\KONTA.DBF"));
}

}  // namespace
