// A dry run's private copies: every path the program names leads into the
// private directory, the real files stay as they were whatever is written.
#include "storage/private_copies.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "storage/runtime.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Where the copy of a real file lies: its absolute path below the private
// directory, a drive letter as a directory of its own.
std::string copyOf(const testing_support::TempDir& mine, const std::string& real) {
  std::string absolute = fs::absolute(real).lexically_normal().generic_string();
#ifdef _WIN32
  if (absolute.size() >= 2 && absolute[1] == ':') absolute = "/" + absolute.substr(0, 1) + absolute.substr(2);
#endif
  return mine.path() + absolute;
}

TEST(PrivateCopies, TablesWrittenThroughTheWorkspaceLeaveTheRealOnesAlone) {
  testing_support::TempDir real, mine;
  fs::create_directory(real.file("FK"));
  storage::Runtime rt{storage::DriveMap::parse("F=" + real.path())};
  rt.workspace.create("F:\\FK\\KONTA", {{"KONTO", 'C', 10, 0}});
  const std::string original = testing_support::readFile(real.file("FK/KONTA.DBF"));
  rt.workspace.setPrivateCopies(std::make_shared<storage::PrivateCopies>(mine.path()));

  // Opened, appended to and closed: the copy changes, the real table not.
  ASSERT_EQ(rt.workspace.use("f:\\fk\\konta", storage::OpenOptions{true, false}), storage::OpenStatus::Ok);
  rt.workspace.current()->append();
  rt.workspace.current()->put("KONTO", storage::Value::character("300"));
  rt.workspace.closeAll();
  EXPECT_EQ(testing_support::readFile(real.file("FK/KONTA.DBF")), original);
  const std::string copy = copyOf(mine, real.file("FK/KONTA.DBF"));
  ASSERT_TRUE(fs::exists(copy));
  EXPECT_GT(fs::file_size(copy), original.size());

  // A table the run makes exists only among the copies, found again in
  // any letter case; one it erases is not brought back from the real one.
  rt.workspace.create("F:\\FK\\NOWA", {{"X", 'C', 1, 0}});
  EXPECT_FALSE(fs::exists(real.file("FK/NOWA.DBF")));
  EXPECT_EQ(rt.workspace.resolveTable("F:\\fk\\nowa"), rt.workspace.resolveTable("F:\\FK\\NOWA"));
  EXPECT_TRUE(fs::exists(*rt.workspace.resolveTable("F:\\fk\\nowa")));
  ASSERT_TRUE(rt.workspace.erase("F:\\FK\\KONTA.DBF"));
  EXPECT_FALSE(fs::exists(*rt.workspace.resolveTable("F:\\FK\\KONTA")));
  EXPECT_TRUE(fs::exists(real.file("FK/KONTA.DBF")));
}

TEST(PrivateCopies, ATableIsCopiedWithItsIndexesAtOnce) {
  testing_support::TempDir real, mine;
  for (const char* name : {"DKR_05.DBF", "DKR_05_N.NTX", "DKR_05_W.NTX", "DKR_06.DBF", "OBROTY.DBF"})
    testing_support::writeFile(real.file(name), name);
  storage::PrivateCopies copies(mine.path());
  copies.copyNow(real.path(), {"dkr_05", "OBROTY"});
  // Changed after the copy: the copy keeps what it took.
  testing_support::writeFile(real.file("DKR_05_N.NTX"), "changed");
  const std::string base = copyOf(mine, real.path()) + "/";
  EXPECT_EQ(testing_support::readFile(copies.redirect(real.file("DKR_05_N.NTX"))), "DKR_05_N.NTX");
  EXPECT_TRUE(fs::exists(base + "DKR_05_W.NTX"));
  EXPECT_TRUE(fs::exists(base + "OBROTY.DBF"));
  EXPECT_FALSE(fs::exists(base + "DKR_06.DBF"));
  // A path inside the private directory is its own copy.
  EXPECT_EQ(copies.redirect(base + "OBROTY.DBF"), base + "OBROTY.DBF");
}

}  // namespace
