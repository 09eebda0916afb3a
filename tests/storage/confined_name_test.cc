// Typed file names stay plain names inside their directory.
#include <gtest/gtest.h>

#include <filesystem>

#include "storage/codepage.h"
#include "storage/confined_name.h"
#include "storage/platform/file.h"
#include "support/temp_dir.h"

namespace {

using storage::NameProblem;
using namespace storage::literals;

// One typed name, the problem confineName is expected to report for it, and the expected file
// name. The file name is null for rejected names and for the 255-byte name, whose result is only
// checked to lie directly in the directory.
struct Typed {
  std::string name;  // code page 852
  NameProblem problem;
  const char* file;  // expected file name inside the directory (UTF-8) when accepted
};

// Lets gtest print a failing case as readable UTF-8 instead of raw code page bytes.
void PrintTo(const Typed& t, std::ostream* os) { *os << "'" << storage::cp852::toUtf8(t.name) << "'"; }

// COM10 and PRNT.TXT pass while COM9, PRN and lpt1.txt fail, so only exact device names, with or
// without an extension and in either case, are refused. For length, 255 x's pass and 256 fail, and
// 200 ą's fail although they are only 200 bytes in code page 852.
const Typed kTyped[] = {
    {"RAPORT.TXT", NameProblem::None, "RAPORT.TXT"},
    {std::string("  wyciąg maj.pdf  "_cp), NameProblem::None, "wyciąg maj.pdf"},
    {".ukryty", NameProblem::None, ".ukryty"},
    {"a..b", NameProblem::None, "a..b"},
    {"", NameProblem::Empty, nullptr},
    {"    ", NameProblem::Empty, nullptr},
    {"..", NameProblem::DotName, nullptr},
    {".", NameProblem::DotName, nullptr},
    {"...", NameProblem::DotName, nullptr},
    {"../RAPORT.TXT", NameProblem::Separator, nullptr},
    {"..\\..\\RAPORT.TXT", NameProblem::Separator, nullptr},
    {"/etc/passwd", NameProblem::Separator, nullptr},
    {"KATALOG/RAPORT.TXT", NameProblem::Separator, nullptr},
    {"C:RAPORT.TXT", NameProblem::Drive, nullptr},
    {"C:\\RAPORT.TXT", NameProblem::Drive, nullptr},
    {"D:", NameProblem::Drive, nullptr},
    {std::string("RAP\0ORT", 7), NameProblem::ControlChar, nullptr},
    {"RAP\nORT", NameProblem::ControlChar, nullptr},
    {"PRN", NameProblem::Device, nullptr},
    {"lpt1.txt", NameProblem::Device, nullptr},
    {"NUL.PDF", NameProblem::Device, nullptr},
    {"COM9", NameProblem::Device, nullptr},
    {"COM10", NameProblem::None, "COM10"},
    {"PRNT.TXT", NameProblem::None, "PRNT.TXT"},
    {std::string(255, 'x'), NameProblem::None, nullptr},
    {std::string(256, 'x'), NameProblem::TooLong, nullptr},
    {std::string(200, "ą"_cp.data()[0]), NameProblem::TooLong, nullptr},  // 400 bytes once native
};

class ConfinedNames : public testing::TestWithParam<Typed> {};

TEST_P(ConfinedNames, PlainNamesOnly) {
  const Typed& t = GetParam();
  testing_support::TempDir dir;
  storage::ConfinedName c = storage::confineName(dir.path(), t.name);
  EXPECT_EQ(c.problem, t.problem);
  // A rejected name must come with an empty path, not a partial or cleaned-up one.
  if (t.problem != NameProblem::None) {
    EXPECT_TRUE(c.path.empty());
    return;
  }
  // Both sides go through fsPath, so the comparison is made between filesystem paths rather than
  // raw strings.
  const std::filesystem::path p = storage::platform::fsPath(c.path);
  // The parent must be exactly the directory, so the name cannot have added a subdirectory or
  // climbed out of it.
  EXPECT_EQ(p.parent_path(), storage::platform::fsPath(dir.path()));
  if (t.file) {
    // The wyciąg case shows that surrounding spaces are trimmed and that code page letters come
    // back as their UTF-8 form.
    EXPECT_EQ(storage::platform::utf8Path(p.filename()), t.file);
  }
}

INSTANTIATE_TEST_SUITE_P(Typed, ConfinedNames, testing::ValuesIn(kTyped));

TEST(ConfinedName, ExistingPlainFileIsAcceptedAnythingElseOfThatNameIsNot) {
  testing_support::TempDir dir;
  testing_support::writeFile(dir.file("STARY.TXT"), "x");
  // A regular file already under the name does not stop it from being used.
  EXPECT_TRUE(storage::confineName(dir.path(), "STARY.TXT").ok());

  std::filesystem::create_directory(dir.file("KATALOG"));
  // A directory under the name is refused, even though the name itself is plain.
  EXPECT_EQ(storage::confineName(dir.path(), "KATALOG").problem, NameProblem::NotAPlainFile);

  // A link planted under the name would send the write elsewhere, even
  // when it dangles.
  testing_support::TempDir outside;
  std::error_code linked;
  std::filesystem::create_symlink(outside.file("CEL.TXT"), dir.file("LINK.TXT"), linked);
  // Where links cannot be created, the rest of the test cannot run, so it is skipped rather than
  // failed.
  if (linked) GTEST_SKIP() << "no links can be made here (" << linked.message() << ")";
  EXPECT_EQ(storage::confineName(dir.path(), "LINK.TXT").problem, NameProblem::NotAPlainFile);
  // Checking the name must not create the dangling link's target.
  EXPECT_FALSE(std::filesystem::exists(outside.file("CEL.TXT")));
}

TEST(ConfinedName, DirectoryWithOrWithoutTrailingSlash) {
  testing_support::TempDir dir;
  EXPECT_EQ(storage::confineName(dir.path(), "A.TXT").path, dir.path() + "/A.TXT");
  // A trailing slash on the directory must not produce a doubled separator in the result.
  EXPECT_EQ(storage::confineName(dir.path() + "/", "A.TXT").path, dir.path() + "/A.TXT");
}

}  // namespace
