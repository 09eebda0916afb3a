/*
 * Checks TextLines, which splits an open file into display lines cut into pieces of at most 256
 * bytes, and findInFile, which searches a file without regard to case. The line test walks the
 * sample text forwards with lineAt and backwards with lineBefore and requires both walks to give
 * the same lines, and lineStartOf to find each line's start from offsets inside it. The search
 * test places a word across 4096-byte boundaries and compares the hits with a plain scan of the
 * same text.
 */
#include "console/text_lines.h"

#include <gtest/gtest.h>

#include "storage/codepage.h"
#include "support/temp_dir.h"

using namespace storage::literals;
using testing_support::TempDir;
using testing_support::writeFile;

namespace {

std::string sampleText() {
  std::string t;
  t += "pierwszy\r\n";
  t += std::string(600, 'x') + "\r\n";  // cut into 256, 256 and the rest
  t += "strona\x0c"
       "druga strona\n";
  t += std::string(256, 'y') + "\n";  // exactly 256: no empty piece after it
  t += "\n\n";
  for (int i = 0; i < 300; ++i) t += "wiersz " + std::to_string(i) + "\r\n";
  t += std::string(3000, 'z');  // no end mark at the end of the file
  return t;
}

}  // namespace

TEST(TextLines, ForwardAndBackwardGiveTheSameLines) {
  TempDir dir;
  const std::string text = sampleText();
  writeFile(dir.file("t.txt"), text);
  storage::platform::File f;
  ASSERT_EQ(storage::platform::File::open(dir.file("t.txt"), storage::platform::File::Access::ReadOnly, &f), 0);
  console::TextLines lines(f);
  std::vector<console::TextLine> forward;
  // Each line's end is where the next one begins.
  for (std::uint64_t at = 0;;) {
    auto line = lines.lineAt(at);
    if (!line) break;
    at = line->end;
    forward.push_back(*line);
  }
  ASSERT_GT(forward.size(), 300u);
  EXPECT_EQ(forward[0].text, "pierwszy\r");
  EXPECT_EQ(forward[1].text, std::string(256, 'x'));
  // The third piece of the 600: 600 - 2 * 256 = 88 x's, with the CR kept; only the LF is taken
  // off.
  EXPECT_EQ(forward[3].text, std::string(88, 'x') + "\r");
  // A form feed ends a line as LF does.
  EXPECT_EQ(forward[4].text, "strona");
  EXPECT_EQ(forward[5].text, "druga strona");
  EXPECT_EQ(forward[6].text, std::string(256, 'y'));
  EXPECT_EQ(forward[7].text, "");
  // The unterminated tail: 11 whole pieces of 256 leave 3000 - 2816 = 184 z's.
  EXPECT_EQ(forward.back().text, std::string(3000 - 11 * 256, 'z'));
  EXPECT_EQ(forward.back().end, text.size());

  std::vector<console::TextLine> backward;
  // Walking back from the file size must cut long lines at the same places as the forward walk.
  for (std::uint64_t at = lines.size();;) {
    auto line = lines.lineBefore(at);
    if (!line) break;
    at = line->start;
    backward.push_back(*line);
  }
  ASSERT_EQ(backward.size(), forward.size());
  for (std::size_t i = 0; i < forward.size(); ++i) {
    const auto& b = backward[backward.size() - 1 - i];
    EXPECT_EQ(b.start, forward[i].start) << "line " << i;
    EXPECT_EQ(b.text, forward[i].text) << "line " << i;
  }
  // Every 37th offset inside a line maps back to that line's start.
  for (const auto& line : forward)
    for (std::uint64_t off = line.start; off < line.end; off += 37)
      ASSERT_EQ(lines.lineStartOf(off), line.start) << "offset " << off;
}

TEST(TextLines, ClosedFileHasNoLines) {
  storage::platform::File none;
  console::TextLines lines(none);
  EXPECT_FALSE(lines.lineAt(0));
  EXPECT_FALSE(lines.lineBefore(0));
  EXPECT_FALSE(console::findInFile(none, "a", 0));
}

TEST(FindInFile, CaseInsensitiveAcrossBlockBoundaries) {
  TempDir dir;
  std::string text(20000, '.');
  const std::string lower = "żółw"_cp, upper = "ŻÓŁW"_cp;
  const std::uint64_t places[] = {10, 4094, 8190, 8191, 12286, 19996};  // several straddle a 4096 boundary
  // Odd-indexed places get the upper-case form; the 4 bytes at 4094 span 4094 to 4097, across the
  // 4096 boundary.
  for (std::size_t i = 0; i < std::size(places); ++i) text.replace(places[i], 4, i % 2 ? upper : lower);
  writeFile(dir.file("t.txt"), text);
  storage::platform::File f;
  ASSERT_EQ(storage::platform::File::open(dir.file("t.txt"), storage::platform::File::Access::ReadOnly, &f), 0);
  std::vector<std::uint64_t> hits;
  for (std::uint64_t from = 0;;) {
    auto at = console::findInFile(f, "Żółw"_cp, from);
    if (!at) break;
    hits.push_back(*at);
    // Searching on from one past each hit lets overlapping matches be found.
    from = *at + 1;
  }
  // 8190 is overwritten by 8191 except its first byte: expected hits follow the final text.
  std::vector<std::uint64_t> expected;
  // The reference is a byte-by-byte scan that compares each 4-byte window in upper case.
  for (std::size_t p = 0; p + 4 <= text.size(); ++p)
    if (storage::cp852::upper(text.substr(p, 4)) == upper) expected.push_back(p);
  EXPECT_EQ(hits, expected);
  EXPECT_GE(expected.size(), 5u);
  EXPECT_FALSE(console::findInFile(f, "brak", 0));
  // An empty pattern finds nothing.
  EXPECT_FALSE(console::findInFile(f, "", 0));
}
