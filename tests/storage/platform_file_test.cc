// Exclusive creation of a file by the platform layer: the one way a name
// picked in a shared directory is taken without following what is there.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "storage/platform/file.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using storage::platform::File;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

TEST(PlatformFileCreateNew, MakesAMissingFileReadyForWriting) {
  TempDir dir;
  File f;
  ASSERT_EQ(File::createNew(dir.file("new"), &f), 0);
  ASSERT_EQ(f.writeAt(0, "abc", 3), 0);
  f.close();
  EXPECT_EQ(readFile(dir.file("new")), "abc");
}

TEST(PlatformFileCreateNew, RefusesAnyExistingName) {
  TempDir dir;
  writeFile(dir.file("there"), "kept");
  File f;
  EXPECT_EQ(File::createNew(dir.file("there"), &f), EEXIST);
  EXPECT_FALSE(f.isOpen());
  EXPECT_EQ(readFile(dir.file("there")), "kept");
  fs::create_directory(dir.file("folder"));
  EXPECT_NE(File::createNew(dir.file("folder"), &f), 0);
  EXPECT_NE(File::createNew(dir.file("missing/x"), &f), 0);
}

#ifndef _WIN32
TEST(PlatformFileCreateNew, DoesNotFollowALinkPlantedUnderTheName) {
  TempDir dir;
  fs::create_symlink(dir.file("elsewhere"), dir.file("link"));
  File f;
  EXPECT_EQ(File::createNew(dir.file("link"), &f), EEXIST);
  EXPECT_FALSE(fs::exists(dir.file("elsewhere")));
}
#endif

}  // namespace
