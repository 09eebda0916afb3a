// Emulation files printed to PDF through the wrapper's operations.
#include "report/ps_operations.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "pdf_peers.h"
#include "support/temp_dir.h"

using testing_support::TempDir;
using testing_support::writeFile;

namespace {

namespace fs = std::filesystem;

const std::string ESC = "\x1b";

// A wrapper switched to PDF output into `pdf`.
struct PdfWrapper {
  // PSINIT returns 0 on success; the wrapper is then pointed at a PDF file at the given path
  // before anything is printed.
  explicit PdfWrapper(const std::string& pdf) {
    EXPECT_EQ(report::PSINIT(ps), 0);
    report::PSSETDEVICE(ps, report::TPageScript::kPdfFile);
    report::PSSETFILENAME(ps, pdf);
  }
  report::TPageScript ps;
};

// Also fails the calling test for each font that is not embedded, so every caller checks embedding
// too.
std::set<std::string> fontNames(const std::string& pdf) {
  std::set<std::string> names;
  for (const auto& f : report_test::pdfFonts(pdf)) {
    EXPECT_TRUE(f.embedded) << f.name;
    names.insert(f.name);
  }
  return names;
}

// The four style states (regular, bold, bold italic and italic) must give exactly four faces of
// one monospaced family. PSPRINTFILE removes the input file once it has printed it.
TEST(PsPrintFile, EachStyleHasItsFaceAndEveryFaceIsEmbedded) {
  TempDir dir;
  PdfWrapper w(dir.file("out.pdf"));
  writeFile(dir.file("E"), "regular " + ESC + "Bbold " + ESC + "Ibold italic " + ESC + "bitalic" + ESC + "i\r\n");
  ASSERT_TRUE(report::PSPRINTFILE(w.ps, dir.file("E")));
  EXPECT_FALSE(fs::exists(dir.file("E")));  // erased after printing
  EXPECT_EQ(fontNames(dir.file("out.pdf")),
            (std::set<std::string>{"DejaVuSansMono", "DejaVuSansMono-Bold", "DejaVuSansMono-BoldOblique",
                                   "DejaVuSansMono-Oblique"}));
}

// The font name asked for and the family the wrapper must settle on.
struct FontCase {
  const char* requested;
  const char* family;
};

class FontChoice : public testing::TestWithParam<FontCase> {};

// Whatever name is asked for, the family must end up as DejaVu Sans Mono: an exact match, the same
// name in lower case, proportional families, an unknown name and an empty name all lead to it. The
// input holds non-ASCII bytes, so the faces must also cover them.
TEST_P(FontChoice, MonospacedFamilyOrTheFallback) {
  TempDir dir;
  PdfWrapper w(dir.file("out.pdf"));
  writeFile(dir.file("E"), "Zaz\xbf\xf3\xb3\xe6\r\n");
  report::PrintFileOptions options;
  options.fontName = GetParam().requested;
  ASSERT_TRUE(report::PSPRINTFILE(w.ps, dir.file("E"), options));
  EXPECT_EQ(w.ps.fontFamily(), GetParam().family);
  // rfind with position 0 can only match at the start, so this checks that each face name has the
  // prefix.
  for (const auto& name : fontNames(dir.file("out.pdf"))) EXPECT_EQ(name.rfind("DejaVuSansMono", 0), 0u) << name;
}

INSTANTIATE_TEST_SUITE_P(Names, FontChoice,
                         testing::Values(FontCase{"DejaVu Sans Mono", "DejaVu Sans Mono"},
                                         FontCase{"dejavu sans mono", "DejaVu Sans Mono"},
                                         FontCase{"DejaVu Sans", "DejaVu Sans Mono"},   // proportional
                                         FontCase{"DejaVu Serif", "DejaVu Sans Mono"},  // proportional
                                         FontCase{"Nie Ma Takiej Czcionki", "DejaVu Sans Mono"},
                                         FontCase{"", "DejaVu Sans Mono"}));

// An input file, the page count its PDF must have, and a word the extracted text must contain
// (empty to skip that check).
struct BadInput {
  const char* name;
  std::string bytes;
  int pages;
  const char* text;  // a word pdftotext must find, or ""
};

class BadInputs : public testing::TestWithParam<BadInput> {};

TEST_P(BadInputs, PrintWithoutACrash) {
  TempDir dir;
  PdfWrapper w(dir.file("out.pdf"));
  writeFile(dir.file("E"), GetParam().bytes);
  ASSERT_TRUE(report::PSPRINTFILE(w.ps, dir.file("E")));
  EXPECT_EQ(report_test::pdfPages(dir.file("out.pdf")), GetParam().pages);
  // An empty word skips the text search; only the page count is checked.
  if (*GetParam().text) {
    std::string all;
    for (const auto& l : report_test::pdfLines(dir.file("out.pdf"))) all += l + "\n";
    EXPECT_NE(all.find(GetParam().text), std::string::npos) << all;
  }
}

// Each form feed starts a page, so two of them give 3 pages. EveryByteValue holds all 256 byte
// values twice, so it contains two form feeds and also expects 3. An empty file still gives one
// page.
INSTANTIATE_TEST_SUITE_P(
    Files, BadInputs,
    testing::Values(BadInput{"UnknownEscCodes", "a" + ESC + "Zb" + ESC + "\x99" + "c" + ESC + "\x0c" + "dalej\r\n", 1,
                             "dalej"},
                    BadInput{"NulBytes", std::string("przed\0po\0\0koniec\r\n", 19), 1, "koniec"},
                    BadInput{"LineOver1024Bytes", std::string(3000, 'x') + "\r\nnastepna\r\n", 1, "nastepna"},
                    BadInput{"LoneEscAtTheEnd", "ostatnia" + ESC, 1, "ostatnia"},
                    BadInput{"NoCrLfAtTheEnd", "pierwsza\r\nbez konca", 1, "bez konca"}, BadInput{"NoBytes", "", 1, ""},
                    BadInput{"FormFeedsMakePages", "a\r\n\x0c\rb\r\n\x0c\rc", 3, "c"},
                    BadInput{"EveryByteValue",
                             [] {
                               std::string all;
                               for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
                               return all + all;
                             }(),
                             3, ""}),
    [](const testing::TestParamInfo<BadInput>& info) { return std::string(info.param.name); });

TEST(PsPrintFile, LandscapeTurnsTheA4Page) {
  TempDir dir;
  PdfWrapper w(dir.file("out.pdf"));
  writeFile(dir.file("E"), "x\r\n");
  report::PrintFileOptions options;
  options.orientation = 2;
  ASSERT_TRUE(report::PSPRINTFILE(w.ps, dir.file("E"), options));
  EXPECT_EQ(report_test::pdfPageSize(dir.file("out.pdf")).substr(0, 16), "841.89 x 595.276");
}

// A missing input file fails, and so does a TPageScript that never went through PSINIT. Such an
// uninitialised wrapper lists no printers, and neither case creates the PDF.
TEST(PsPrintFile, MissingFileOrUninitialisedWrapperPrintsNothing) {
  TempDir dir;
  PdfWrapper w(dir.file("out.pdf"));
  EXPECT_FALSE(report::PSPRINTFILE(w.ps, dir.file("missing")));
  report::TPageScript idle;
  writeFile(dir.file("E"), "x\r\n");
  EXPECT_FALSE(report::PSPRINTFILE(idle, dir.file("E")));
  EXPECT_TRUE(report::PSGETPRINTERS(idle).empty());
  EXPECT_FALSE(fs::exists(dir.file("out.pdf")));
}

// A PDF path inside directories that do not exist makes printing fail, and the directories are not
// created.
TEST(PsPrintFile, AnUnwritablePdfIsAFailureAndLeavesNoFile) {
  TempDir dir;
  PdfWrapper w(dir.file("no/such/dir/out.pdf"));
  writeFile(dir.file("E"), "x\r\n");
  EXPECT_FALSE(report::PSPRINTFILE(w.ps, dir.file("E")));
  EXPECT_FALSE(fs::exists(dir.file("no")));
}

// The fontconfig file lists one font directory, which does not exist, so no monospaced font is
// found. PSINIT then returns 2 and the wrapper stays uninitialised. The variable is unset before
// the checks, so later tests get the normal font setup back.
TEST(PsInit, WithoutAnyMonospacedFontTheWrapperStaysDown) {
  TempDir dir;
  writeFile(dir.file("fonts.conf"),
            "<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"fonts.dtd\"><fontconfig><dir>" + dir.file("none") +
                "</dir><cachedir>" + dir.file("cache") + "</cachedir></fontconfig>");
  ::setenv("FONTCONFIG_FILE", dir.file("fonts.conf").c_str(), 1);
  report::TPageScript ps;
  const int error = report::PSINIT(ps);
  ::unsetenv("FONTCONFIG_FILE");
  EXPECT_EQ(error, 2);
  EXPECT_FALSE(ps.initialised());
}

}  // namespace
