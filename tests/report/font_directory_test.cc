// The font catalogue of a system without fontconfig (Windows): TrueType
// files read from a directory, faces picked by the catalogue's rules. Run
// here on copies of the DejaVu files, some renamed to another family.
#include "report/font_directory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "report/pdf/truetype_font.h"
#include "report/pdf/windows1250.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

// Every test here reads the DejaVu files from this directory, so they must be installed.
const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/";

// ------------------------------------------------------------ one face

struct FaceCase {
  // A file name under kDejaVu, with the names and flags readFontFace should report for it.
  const char* file;
  const char* family;
  const char* subfamily;
  bool fixedPitch, bold, italic;
};

class FaceOfAFile : public testing::TestWithParam<FaceCase> {};

// Each face's family, subfamily and style flags must match what the FaceCase lists for its file.
TEST_P(FaceOfAFile, NamesAndStyleFromItsTables) {
  const auto face = report::pdf::readFontFace(kDejaVu + GetParam().file);
  ASSERT_TRUE(face.has_value());
  EXPECT_EQ(face->family, GetParam().family);
  EXPECT_EQ(face->subfamily, GetParam().subfamily);
  EXPECT_EQ(face->fixedPitch, GetParam().fixedPitch);
  EXPECT_EQ(face->bold, GetParam().bold);
  EXPECT_EQ(face->italic, GetParam().italic);
}

INSTANTIATE_TEST_SUITE_P(
    DejaVu, FaceOfAFile,
    testing::Values(FaceCase{"DejaVuSansMono.ttf", "DejaVu Sans Mono", "Book", true, false, false},
                    FaceCase{"DejaVuSansMono-Bold.ttf", "DejaVu Sans Mono", "Bold", true, true, false},
                    FaceCase{"DejaVuSansMono-Oblique.ttf", "DejaVu Sans Mono", "Oblique", true, false, true},
                    FaceCase{"DejaVuSansMono-BoldOblique.ttf", "DejaVu Sans Mono", "Bold Oblique", true, true, true},
                    FaceCase{"DejaVuSans.ttf", "DejaVu Sans", "Book", false, false, false},
                    FaceCase{"DejaVuSerif-Bold.ttf", "DejaVu Serif", "Bold", false, true, false}),
    [](const testing::TestParamInfo<FaceCase>& info) {
      // Test names drop the extension and the hyphens, so "DejaVuSansMono-BoldOblique.ttf" gives
      // DejaVuSansMonoBoldOblique.
      std::string name;
      for (const char* c = info.param.file; *c && *c != '.'; ++c)
        if (*c != '-') name.push_back(*c);
      return name;
    });

// Widths are in font units: 'M' is 1233 of the 2048 units of the em, and every mapped code page
// letter must match it.
TEST(TrueTypeFont, EveryLetterOfTheCodePageHasAGlyphOfTheMonospacedWidth) {
  std::string error;
  const auto font = report::pdf::TrueTypeFont::load(kDejaVu + "DejaVuSansMono.ttf", &error);
  ASSERT_TRUE(font.has_value()) << error;
  EXPECT_EQ(font->unitsPerEm(), 2048);
  const int m = font->advance(font->glyphFor('M'));
  EXPECT_EQ(m, 1233);
  // All bytes from 0x20 to 0xFF are checked; a byte whose Windows-1250 entry has no Unicode value
  // is skipped.
  for (int b = 0x20; b < 0x100; ++b) {
    const char32_t u = report::pdf::win1250(static_cast<unsigned char>(b)).unicode;
    if (!u) continue;
    const std::uint16_t glyph = font->glyphFor(u);
    EXPECT_NE(glyph, 0) << "byte " << b;
    EXPECT_EQ(font->advance(glyph), m) << "byte " << b;
  }
  // Glyph 0 stands for a character the font lacks.
  EXPECT_EQ(font->glyphFor(U'\U0001F600'), 0);  // not in the font
}

TEST(TrueTypeFont, WhatIsNoTrueTypeFontIsRefused) {
  TempDir dir;
  std::string error;
  // Text long enough to pass a length check must still be refused, with the file name in the
  // error.
  writeFile(dir.file("x.ttf"), "not a font at all, just text long enough to have a table directory");
  EXPECT_FALSE(report::pdf::TrueTypeFont::load(dir.file("x.ttf"), &error).has_value());
  EXPECT_NE(error.find("x.ttf"), std::string::npos) << error;
  EXPECT_FALSE(report::pdf::readFontFace(dir.file("x.ttf")).has_value());
  // A truncated font: the directory promises tables past the end.
  writeFile(dir.file("cut.ttf"), readFile(kDejaVu + "DejaVuSansMono.ttf").substr(0, 2000));
  EXPECT_FALSE(report::pdf::TrueTypeFont::load(dir.file("cut.ttf"), &error).has_value());
  // A file that does not exist is refused too.
  EXPECT_FALSE(report::pdf::TrueTypeFont::load(dir.file("missing.ttf"), &error).has_value());
}

// ------------------------------------------------------------ choosing

// A copy of a DejaVu file, optionally with the family "DejaVu Sans Mono"
// renamed (same length, in both encodings of the naming table).
struct Copy {
  const char* from;
  const char* to;
  bool renamed = false;
};

// Both names are 16 characters long, so replacing one with the other keeps every length and offset
// in the naming table valid.
constexpr const char* kOtherFamily = "Ksiegowa Mono 16";

void copyInto(const std::string& dir, const Copy& c) {
  std::string bytes = readFile(kDejaVu + c.from);
  if (c.renamed) {
    auto replaceAll = [&](const std::string& from, const std::string& to) {
      // The search resumes after each replacement, so text just written is not searched again.
      for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size()))
        bytes.replace(at, from.size(), to);
    };
    auto utf16 = [](const std::string& ascii) {
      std::string out;
      // Two-byte big-endian form: a zero byte before each ASCII character.
      for (char ch : ascii) out += std::string(1, '\0') + ch;
      return out;
    };
    replaceAll("DejaVu Sans Mono", kOtherFamily);
    replaceAll(utf16("DejaVu Sans Mono"), utf16(kOtherFamily));
  }
  writeFile(dir + "/" + c.to, bytes);
}

const std::vector<Copy> kMono = {{"DejaVuSansMono.ttf", "DejaVuSansMono.ttf"},
                                 {"DejaVuSansMono-Bold.ttf", "DejaVuSansMono-Bold.ttf"},
                                 {"DejaVuSansMono-Oblique.ttf", "DejaVuSansMono-Oblique.ttf"},
                                 {"DejaVuSansMono-BoldOblique.ttf", "DejaVuSansMono-BoldOblique.ttf"}};
const std::vector<Copy> kOthers = {{"DejaVuSans.ttf", "DejaVuSans.ttf"}, {"DejaVuSerif.ttf", "DejaVuSerif.ttf"}};
const std::vector<Copy> kRenamedMono = {{"DejaVuSansMono.ttf", "ksiegowa.ttf", true},
                                        {"DejaVuSansMono-Bold.ttf", "ksiegowab.ttf", true},
                                        {"DejaVuSansMono-Oblique.ttf", "ksiegowai.ttf", true},
                                        {"DejaVuSansMono-BoldOblique.ttf", "ksiegowaz.ttf", true}};
const std::vector<std::string> kMonoFiles = {"DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf",
                                             "DejaVuSansMono-Oblique.ttf", "DejaVuSansMono-BoldOblique.ttf"};

// Concatenates the lists in the order given.
std::vector<Copy> joined(std::initializer_list<std::vector<Copy>> parts) {
  std::vector<Copy> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Faces list the chosen files in the order regular, bold, italic, bold italic.
struct ChoiceCase {
  const char* name;
  std::vector<Copy> files;
  const char* requested;
  const char* family;  // "" when nothing is usable
  std::vector<std::string> faces;
};

class Choice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(Choice, FacesPickedFromTheDirectory) {
  TempDir dir;
  for (const Copy& c : GetParam().files) copyInto(dir.path(), c);
  // A file with a font's extension that is not a font, and a text file, sit in every directory;
  // the scan must pass over both.
  writeFile(dir.file("junk.ttf"), std::string(300, '\x01'));
  writeFile(dir.file("readme.txt"), "not a font");
  const auto faces = report::chooseMonospacedFaces(report::scanFontDirectory(dir.path()), GetParam().requested);
  if (!*GetParam().family) {
    EXPECT_FALSE(faces.has_value()) << faces->family;
    return;
  }
  ASSERT_TRUE(faces.has_value());
  EXPECT_EQ(faces->family, GetParam().family);
  std::vector<std::string> names;
  for (const std::string& f : faces->files) {
    // Every chosen file is a full path inside the scanned directory.
    EXPECT_EQ(f.rfind(dir.path() + "/", 0), 0u) << f;
    names.push_back(fs::path(f).filename().string());
  }
  EXPECT_EQ(names, GetParam().faces);
}

// The requested family is matched without regard to case; a proportional, unknown or empty request
// falls back to DejaVu Sans Mono, and when that is absent to another monospaced family. Missing
// faces repeat the regular file, and with no monospaced family there is no choice.
INSTANTIATE_TEST_SUITE_P(
    Directories, Choice,
    testing::Values(
        ChoiceCase{"NamedFamily", joined({kMono, kOthers}), "DejaVu Sans Mono", "DejaVu Sans Mono", kMonoFiles},
        ChoiceCase{"NameInAnyCase", joined({kMono, kOthers}), "dEJAVU sans MONO", "DejaVu Sans Mono", kMonoFiles},
        ChoiceCase{"ProportionalFamilyFallsBack", joined({kMono, kOthers}), "DejaVu Sans", "DejaVu Sans Mono",
                   kMonoFiles},
        ChoiceCase{"UnknownFamilyFallsBack", joined({kMono, kRenamedMono}), "Courier New", "DejaVu Sans Mono",
                   kMonoFiles},
        ChoiceCase{"NoNameFallsBack", joined({kMono, kOthers}), "", "DejaVu Sans Mono", kMonoFiles},
        ChoiceCase{"AnotherNamedMonospacedFamily",
                   joined({kMono, kRenamedMono}),
                   "ksiegowa mono 16",
                   kOtherFamily,
                   {"ksiegowa.ttf", "ksiegowab.ttf", "ksiegowai.ttf", "ksiegowaz.ttf"}},
        ChoiceCase{"AnyMonospacedFamilyWithoutTheFallback",
                   joined({kOthers, kRenamedMono}),
                   "Courier New",
                   kOtherFamily,
                   {"ksiegowa.ttf", "ksiegowab.ttf", "ksiegowai.ttf", "ksiegowaz.ttf"}},
        ChoiceCase{
            "MissingFacesRepeatTheRegular",
            {{"DejaVuSansMono.ttf", "DejaVuSansMono.ttf"}, {"DejaVuSansMono-Bold.ttf", "DejaVuSansMono-Bold.ttf"}},
            "DejaVu Sans Mono",
            "DejaVu Sans Mono",
            {"DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf", "DejaVuSansMono.ttf", "DejaVuSansMono.ttf"}},
        ChoiceCase{"UpperCaseExtension",
                   {{"DejaVuSansMono.ttf", "DEJAVUSANSMONO.TTF"}},
                   "",
                   "DejaVu Sans Mono",
                   {"DEJAVUSANSMONO.TTF", "DEJAVUSANSMONO.TTF", "DEJAVUSANSMONO.TTF", "DEJAVUSANSMONO.TTF"}},
        ChoiceCase{"NothingMonospaced", kOthers, "DejaVu Sans Mono", "", {}}),
    [](const testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

// The same family is copied into two directories, and the scan results are joined with the first
// directory's entries in front.
TEST(FontDirectory, AFamilyInTwoDirectoriesIsTakenFromTheFirstScanned) {
  TempDir first, second;
  for (const Copy& c : kMono) {
    copyInto(first.path(), c);
    copyInto(second.path(), c);
  }
  auto installed = report::scanFontDirectory(first.path());
  for (auto& f : report::scanFontDirectory(second.path())) installed.push_back(std::move(f));
  const auto faces = report::chooseMonospacedFaces(installed, "DejaVu Sans Mono");
  ASSERT_TRUE(faces.has_value());
  // Every chosen file must come from the first directory.
  for (const std::string& f : faces->files) EXPECT_EQ(f.rfind(first.path() + "/", 0), 0u) << f;
}

TEST(FontDirectory, AMissingDirectoryHasNoFaces) {
  TempDir dir;
  // A directory that does not exist yields an empty list rather than an error, and an empty list
  // yields no choice.
  EXPECT_TRUE(report::scanFontDirectory(dir.file("missing")).empty());
  EXPECT_FALSE(report::chooseMonospacedFaces({}, "DejaVu Sans Mono").has_value());
}

}  // namespace
