// The PDF writer under PdfDocument, read back by poppler's tools and, for
// the file's structure, by a reader of the cross-reference table here.
#include "report/pdf_document.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "pdf_peers.h"
#include "report/ps_style.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using report::PageOrientation;
using report::PdfDocument;
using testing_support::readFile;
using testing_support::TempDir;

// The expectations in this file depend on this face: the 7.2 pt default cell, the advance used for
// "M" and the face names. A throw fails the test and states which font is missing.
report::FontFaces dejaVuMono() {
  report::FontCatalogue catalogue;
  auto faces = catalogue.monospacedFaces("DejaVu Sans Mono");
  if (!faces) throw std::runtime_error("DejaVu Sans Mono is not installed");
  return *faces;
}

// ---------------------------------------------------------------- letters

struct LetterCase {
  // Each case gives the bytes handed to text() in win1250, and in utf8 what the text layer must
  // give back.
  const char* name;
  int style;
  std::string win1250;
  const char* utf8;
};

class Letters : public testing::TestWithParam<LetterCase> {};

TEST_P(Letters, ComeBackFromTheTextLayer) {
  TempDir dir;
  PdfDocument doc(dejaVuMono(), PageOrientation::Landscape);
  doc.setCpi(12);
  doc.text(0, 0, GetParam().win1250, GetParam().style);
  ASSERT_TRUE(doc.save(dir.file("out.pdf"))) << doc.error();
  const auto lines = report_test::pdfLines(dir.file("out.pdf"));
  ASSERT_FALSE(lines.empty());
  // Only the first extracted line is compared, so the whole string must come back on one line with
  // every byte mapped to its letter.
  EXPECT_EQ(lines[0], GetParam().utf8);
}

// The same sentence is drawn again in all four styles by EveryFaceIsAnEmbeddedTrueTypeSubset.
const std::string kPolish = "Za\xbf\xf3\xb3\xe6 g\xea\x9cl\xb9 ja\x9f\xf1 ZA\xaf\xd3\xa3\xc6 G\xca\x8cL\xa5 JA\x8f\xd1";
const char* kPolishUtf8 = "Zażółć gęślą jaźń ZAŻÓŁĆ GĘŚLĄ JAŹŃ";

// The last case holds parentheses and backslashes, which a PDF string literal must escape, and
// they must come back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Windows1250, Letters,
    testing::Values(LetterCase{"PolishRegular", 0, kPolish, kPolishUtf8},
                    LetterCase{"PolishBold", report::kBold, kPolish, kPolishUtf8},
                    LetterCase{"PolishItalic", report::kItalic, kPolish, kPolishUtf8},
                    LetterCase{"PolishBoldItalic", report::kBold | report::kItalic, kPolish, kPolishUtf8},
                    LetterCase{
                        "OtherLettersOfTheCodePage", 0,
                        "\x8a\x8c\x8d\x8e\x8f \x9a\x9c\x9d\x9e\x9f \xa3\xa5\xaa\xaf \xb3\xb9\xba\xbc\xbe\xbf "
                        "\xc0\xc1\xc2\xc3\xc4\xc5\xc6\xc7\xc8\xc9\xca\xcb\xcc\xcd\xce\xcf\xd0\xd1\xd2\xd3\xd4\xd5\xd6 "
                        "\xd8\xd9\xda\xdb\xdc\xdd\xde\xdf "
                        "\xe0\xe1\xe2\xe3\xe4\xe5\xe6\xe7\xe8\xe9\xea\xeb\xec\xed\xee\xef\xf0\xf1\xf2\xf3\xf4\xf5\xf6 "
                        "\xf8\xf9\xfa\xfb\xfc\xfd\xfe",
                        "ŠŚŤŽŹ šśťžź ŁĄŞŻ łąşĽľż ŔÁÂĂÄĹĆÇČÉĘËĚÍÎĎĐŃŇÓÔŐÖ ŘŮÚŰÜÝŢß ŕáâăäĺćçčéęëěíîďđńňóôőö řůúűüýţ"},
                    LetterCase{"StringDelimiters", 0, "(a) \\b\\ (", "(a) \\b\\ ("}),
    [](const testing::TestParamInfo<LetterCase>& info) { return std::string(info.param.name); });

TEST(PdfDocumentLetters, ControlBytesAreBlankCells) {
  TempDir dir;
  PdfDocument doc(dejaVuMono(), PageOrientation::Portrait);
  // The length 7 is passed so that the embedded NUL stays in the string instead of ending it.
  doc.text(0, 0,
           std::string("a\x01\x1f\x7f"
                       "b\0c",
                       7),
           0);
  ASSERT_TRUE(doc.save(dir.file("out.pdf"))) << doc.error();
  const auto words = report_test::pdfWords(dir.file("out.pdf"), 1);
  // The bytes "a", 0x01, 0x1f, 0x7f, "b", NUL and "c" give three words, and every byte takes one
  // cell. At the default 7.2 pt cell from the 18 pt margin, "b" starts 4 cells in at 46.8 and "c"
  // starts 6 cells in at 61.2.
  ASSERT_EQ(words.size(), 3u);
  const double cell = 7.2;
  EXPECT_EQ(words[1].text, "b");
  EXPECT_NEAR(words[1].xMin, 18 + 4 * cell, 0.05);
  EXPECT_EQ(words[2].text, "c");
  EXPECT_NEAR(words[2].xMin, 18 + 6 * cell, 0.05);
}

TEST(PdfDocumentLetters, OgonekAndDotsAreDrawnFromTheEmbeddedSubset) {
  // Letters built from other glyphs (a + ogonek) need those glyphs in the
  // subset too: the ogonek shows below the baseline, where a plain "a" and
  // "e" leave the paper white.
  TempDir dir;
  PdfDocument doc(dejaVuMono(), PageOrientation::Portrait);
  // One character and one line per inch with a 60 pt font make the glyphs large enough to count
  // the pixels below the baseline.
  doc.setCpi(1);
  doc.setLpi(1);
  doc.setFontSize(60);
  doc.text(0, 0, "\xb9\xea", 0);  // ą ę
  // The plain letters go two rows lower, 144 pt down, so their strip can't overlap the accented
  // row.
  doc.text(0, 144, "ae", 0);
  ASSERT_TRUE(doc.save(dir.file("out.pdf"))) << doc.error();
  const auto page = report_test::renderPage(dir.file("out.pdf"), 1, dir.path());
  // Baselines 57.6 pt below each row's top (rows from 18 pt down).
  auto inkBelowBaseline = [&](int rowTop) {
    int dark = 0;
    // The scan covers 60 to 72 pixels under the row top, just below the 57.6 pt baseline, across
    // the two 72 pt cells that start at x = 18.
    for (int y = rowTop + 60; y < rowTop + 72; ++y)
      for (int x = 18; x < 18 + 144; ++x) dark += page.dark(x, y);
    return dark;
  };
  EXPECT_GT(inkBelowBaseline(18), 20);
  EXPECT_EQ(inkBelowBaseline(18 + 144), 0);
}

// -------------------------------------------------------------- structure

// Every object the cross-reference table lists starts at its offset with
// "n 0 obj", the table has /Size entries and startxref points at it.
void expectExactCrossReference(const std::string& bytes) {
  // The parser reads the offset after the last "startxref", then the "0 count" subsection header,
  // then count entries of exactly 20 bytes each.
  const std::size_t start = bytes.rfind("startxref");
  ASSERT_NE(start, std::string::npos);
  const std::size_t xref = std::stoul(bytes.substr(start + 9));
  ASSERT_EQ(bytes.compare(xref, 5, "xref\n"), 0);
  std::size_t at = xref + 5;
  const std::size_t first = std::stoul(bytes.substr(at));
  const std::size_t count = std::stoul(bytes.substr(bytes.find(' ', at) + 1));
  EXPECT_EQ(first, 0u);
  at = bytes.find('\n', at) + 1;
  // Entry 0 heads the free list. Every later entry is a ten-digit offset, generation 00000 and
  // "n", ending in CR LF to make 20 bytes.
  ASSERT_EQ(bytes.compare(at, 20, "0000000000 65535 f\r\n"), 0);
  for (std::size_t n = 1; n < count; ++n) {
    const std::string entry = bytes.substr(at + 20 * n, 20);
    ASSERT_EQ(entry.substr(10), " 00000 n\r\n") << n;
    const std::size_t offset = std::stoul(entry.substr(0, 10));
    const std::string head = std::to_string(n) + " 0 obj";
    EXPECT_EQ(bytes.compare(offset, head.size(), head), 0) << "object " << n << " at " << offset;
  }
  // For the offsets to be exact, the trailer must start right after the last entry.
  const std::size_t trailer = at + 20 * count;
  ASSERT_EQ(bytes.compare(trailer, 7, "trailer"), 0);
  EXPECT_NE(bytes.find("/Size " + std::to_string(count) + " ", trailer), std::string::npos);
}

TEST(PdfDocumentFile, CrossReferenceTableAndTrailerAreExact) {
  TempDir dir;
  PdfDocument doc(dejaVuMono(), PageOrientation::Landscape);
  for (int page = 0; page < 3; ++page) {
    if (page) doc.newPage();
    // page % 2 makes pages 1 and 3 underlined and page 2 bold, so one file holds ruled and bold
    // text together.
    doc.text(0, 0, "strona " + std::to_string(page + 1), page % 2 ? report::kBold : report::kUnderline);
  }
  ASSERT_TRUE(doc.save(dir.file("out.pdf"))) << doc.error();
  const std::string bytes = readFile(dir.file("out.pdf"));
  EXPECT_EQ(bytes.substr(0, 9), "%PDF-1.4\n");
  EXPECT_EQ(bytes.substr(bytes.size() - 6), "%%EOF\n");
  expectExactCrossReference(bytes);
  // poppler reads it without repairing anything.
  const std::string info = report_test::pdfInfo(dir.file("out.pdf"));
  // "rror" matches both "Error" and "error" in pdfinfo's output.
  EXPECT_EQ(info.find("rror"), std::string::npos) << info;
  EXPECT_NE(info.find("Creator:         pobranie"), std::string::npos) << info;
  EXPECT_NE(info.find("PDF version:     1.4"), std::string::npos) << info;
  EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
  EXPECT_NE(info.find("841.89 x 595.276"), std::string::npos) << info;
  // qpdf checks the streams too, where the machine has it.
  if (testing_support::runCommand("command -v qpdf >/dev/null") == 0) {
    std::string check;
    EXPECT_EQ(testing_support::runCommand("qpdf --check " + dir.file("out.pdf") + " 2>&1", &check), 0) << check;
    EXPECT_NE(check.find("No syntax or stream encoding errors"), std::string::npos) << check;
  }
}

TEST(PdfDocumentFile, EveryFaceIsAnEmbeddedTrueTypeSubset) {
  TempDir dir;
  const report::FontFaces faces = dejaVuMono();
  PdfDocument doc(faces, PageOrientation::Portrait);
  // The four style values 0 to 3 select the four faces, one per 12 pt row, which is why exactly
  // four fonts are expected.
  for (int style = 0; style < 4; ++style) doc.text(0, 12.0 * style, kPolish, style);
  ASSERT_TRUE(doc.save(dir.file("out.pdf"))) << doc.error();
  const auto fonts = report_test::pdfFonts(dir.file("out.pdf"));
  ASSERT_EQ(fonts.size(), 4u);
  for (const auto& f : fonts) {
    EXPECT_EQ(f.type, "TrueType") << f.name;
    EXPECT_TRUE(f.embedded) << f.name;
  }
  // Only the glyphs used are carried: the four faces together take less
  // than one whole face file.
  EXPECT_LT(fs::file_size(dir.file("out.pdf")), fs::file_size(faces.files[0]));
  const std::string pdffonts = [&] {
    std::string out;
    testing_support::runCommand("pdffonts " + dir.file("out.pdf"), &out);
    return out;
  }();
  // A subset name carries a tag before "+", so each face is matched from the "+" on. The trailing
  // blank stops "+DejaVuSansMono" from also matching the Bold and Oblique names.
  for (const char* line :
       {"+DejaVuSansMono ", "+DejaVuSansMono-Bold ", "+DejaVuSansMono-Oblique ", "+DejaVuSansMono-BoldOblique "})
    EXPECT_NE(pdffonts.find(line), std::string::npos) << line << "\n" << pdffonts;
}

// ------------------------------------------------------------------- grid

struct PitchCase {
  const char* name;
  double cpi, fontSize;
};

// The font size is set apart from the pitch, so the glyph may be squeezed or shrunk while the cell
// stays 72 / cpi.
class Pitch : public testing::TestWithParam<PitchCase> {};

TEST_P(Pitch, EveryCharacterTakesOneCell) {
  TempDir dir;
  PdfDocument doc(dejaVuMono(), PageOrientation::Landscape);
  doc.setCpi(GetParam().cpi);
  doc.setFontSize(GetParam().fontSize);
  const double cell = 72.0 / GetParam().cpi;
  // Words at known columns, the last far right, where drift would show.
  std::string row(100, ' ');
  // The last word ends at column 98 of 100, and the blanks between words draw nothing. pdfWords
  // returns the words left to right, matching the map's column order.
  const std::map<std::size_t, std::string> words = {{0, "Pocz\xb9tek"},
                                                    {37, "x"},
                                                    {60,
                                                     "\xb3\xf3"
                                                     "d\x9f"},
                                                    {92, "KONIEC"}};
  for (const auto& [column, word] : words) row.replace(column, word.size(), word);
  doc.text(0, 24, row, 0);
  ASSERT_TRUE(doc.save(dir.file("out.pdf"))) << doc.error();

  const auto found = report_test::pdfWords(dir.file("out.pdf"), 1);
  ASSERT_EQ(found.size(), words.size());
  std::size_t i = 0;
  for (const auto& [column, word] : words) {
    const auto& w = found[i++];
    EXPECT_NEAR(w.xMin, 18 + cell * static_cast<double>(column), 0.05) << w.text;
    // The width check spans the whole word, including the four single-byte letters at column 60,
    // so each byte must take exactly one cell.
    EXPECT_NEAR(w.xMax - w.xMin, cell * static_cast<double>(word.size()), 0.05) << w.text;
  }
}

// At 17.14 cpi the 12 pt glyph is squeezed, at 20 cpi it must shrink, and the 6 pt case fits its
// 7.2 pt cell unchanged.
INSTANTIATE_TEST_SUITE_P(Pitches, Pitch,
                         testing::Values(PitchCase{"Pica", 10, 12}, PitchCase{"Elite", 12, 12},
                                         PitchCase{"Condensed", 17.14, 12}, PitchCase{"SmallGlyphsAt20", 20, 12},
                                         PitchCase{"SmallFont", 10, 6}),
                         [](const testing::TestParamInfo<PitchCase>& info) { return std::string(info.param.name); });

TEST(PdfDocumentGrid, APitchTooFineForASqueezeMakesTheGlyphsSmaller) {
  // At 12 cpi a 12 pt glyph is squeezed to 83 % and keeps its height; at
  // 20 cpi it would need 50 %, so the glyphs shrink to 80 % of their width
  // and the height follows.
  auto wordHeight = [](double cpi) {
    TempDir dir;
    PdfDocument doc(dejaVuMono(), PageOrientation::Portrait);
    doc.setCpi(cpi);
    doc.text(0, 0, "Wysoko\x9c\xe6", 0);
    if (!doc.save(dir.file("out.pdf"))) return -1.0;
    const auto words = report_test::pdfWords(dir.file("out.pdf"), 1);
    // The height is taken from the word box the text layer reports, and -1 marks a save or
    // extraction that failed.
    return words.empty() ? -1.0 : words[0].yMax - words[0].yMin;
  };
  const double at10 = wordHeight(10), at12 = wordHeight(12), at20 = wordHeight(20);
  ASSERT_GT(at10, 0);
  // At 12 cpi only the horizontal scale changes, so the height matches 10 cpi.
  EXPECT_NEAR(at12, at10, 0.01);
  const double advance = 1233.0 / 2048;  // DejaVu Sans Mono's "M"
  // At 20 cpi the cell is 3.6 pt. The size becomes 3.6 / (0.602 × 0.8) ≈ 7.47 pt, so the height
  // ratio is about 7.47 / 12 ≈ 0.62.
  EXPECT_NEAR(at20 / at10, 3.6 / (advance * 0.8) / 12, 0.01);
}

// ------------------------------------------------------------------ saving

TEST(PdfDocumentSave, TheTargetIsReplacedAndNothingElseIsLeft) {
  TempDir dir;
  testing_support::writeFile(dir.file("out.pdf"), "earlier");
  PdfDocument doc(dejaVuMono(), PageOrientation::Portrait);
  doc.text(0, 0, "nowy", 0);
  ASSERT_TRUE(doc.save(dir.file("out.pdf"))) << doc.error();
  EXPECT_EQ(report_test::pdfPages(dir.file("out.pdf")), 1);
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
  // The directory lists only out.pdf: the earlier content was replaced and no other file is left
  // beside it.
  EXPECT_EQ(names, std::vector<std::string>{"out.pdf"});
}

TEST(PdfDocumentSave, AFileThatIsNoFontIsAnErrorAndWritesNothing) {
  TempDir dir;
  testing_support::writeFile(dir.file("broken.ttf"), std::string(4096, 'x'));
  report::FontFaces faces = dejaVuMono();
  // The style kBold draws from files[1], so only bold text reaches the broken file.
  faces.files[1] = dir.file("broken.ttf");
  PdfDocument doc(faces, PageOrientation::Portrait);
  doc.text(0, 0, "zwykly", 0);
  // The regular text does not touch files[1], so ok() stays true. The error appears only when bold
  // text first needs that face.
  EXPECT_TRUE(doc.ok());
  doc.text(0, 12, "gruby", report::kBold);
  EXPECT_FALSE(doc.ok());
  EXPECT_NE(doc.error().find("broken.ttf"), std::string::npos) << doc.error();
  EXPECT_FALSE(doc.save(dir.file("out.pdf")));
  // Once the document has an error, save refuses it and creates no output file.
  EXPECT_FALSE(fs::exists(dir.file("out.pdf")));
}

TEST(PdfDocumentSave, AMissingDirectoryIsAnError) {
  TempDir dir;
  PdfDocument doc(dejaVuMono(), PageOrientation::Portrait);
  doc.text(0, 0, "x", 0);
  // The "brak" subdirectory does not exist and save does not create it, so the temporary directory
  // stays empty.
  EXPECT_FALSE(doc.save(dir.file("brak/out.pdf")));
  EXPECT_NE(doc.error().find("cannot write"), std::string::npos) << doc.error();
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

}  // namespace
