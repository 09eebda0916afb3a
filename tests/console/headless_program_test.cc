// The headless contract as programs see it, through console_demo.
#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"

using testing_support::readFile;
using testing_support::runCommand;
using testing_support::TempDir;
using testing_support::writeFile;

namespace {

// Writes the script to keys.txt and runs the demo with --keys and --frames, stderr going to
// err.txt. `extra` is appended before that redirection. Returns runCommand's status and, when
// `frames` is given, the frames file.
int runDemo(const TempDir& dir, const std::string& script, std::string* frames, const std::string& extra = {}) {
  writeFile(dir.file("keys.txt"), script);
  int rc = runCommand(std::string(CONSOLE_DEMO_PATH) + " --keys " + dir.file("keys.txt") + " --frames " +
                      dir.file("frames.txt") + extra + " 2>" + dir.file("err.txt"));
  if (frames) *frames = readFile(dir.file("frames.txt"));
  return rc;
}

int count(const std::string& text, const std::string& what) {
  int n = 0;
  // Restarting at p + 1 also counts overlapping matches.
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

}  // namespace

TEST(HeadlessProgram, FramesTonesAndFinalFrame) {
  TempDir dir;
  std::string frames;
  ASSERT_EQ(runDemo(dir, "{Enter}\n{F2}{Esc}t", &frames), 0) << frames;
  // rfind at position 0 checks that the file begins with the tone line followed directly by frame
  // 1.
  EXPECT_EQ(frames.rfind("--- tone 880 Hz, 3 ticks ---\n--- frame 1 ---\n", 0), 0u) << frames;
  EXPECT_EQ(count(frames, "--- frame "), 4) << frames;
  EXPECT_NE(frames.find("--- frame 3 ---\n"), std::string::npos);
  EXPECT_NE(frames.find("Kod klawisza: -1\n"), std::string::npos) << frames;
  EXPECT_NE(frames.find("║ Zażółć gęślą jaźń          ║"), std::string::npos) << frames;
  auto final = frames.find("--- final ---\n");
  ASSERT_NE(final, std::string::npos);
  // 25 rows after the final marker, trailing blanks removed.
  std::string last = frames.substr(final + 14);
  EXPECT_EQ(count(last, "\n"), 25);
  EXPECT_NE(last.find("  Kod klawisza: 27\n"), std::string::npos) << last;
}

TEST(HeadlessProgram, ScriptRunningOutEndsWithStatus3) {
  TempDir dir;
  std::string frames;
  // Status 3 means the script ran out while the program still asked for a key.
  EXPECT_EQ(runDemo(dir, "{Enter}{Alt-A}", &frames), 3);
  EXPECT_EQ(count(frames, "--- frame "), 3) << frames;  // the third request found the script empty
  EXPECT_NE(frames.find("Kod klawisza: 286"), std::string::npos) << frames;
  EXPECT_NE(frames.find("--- final ---"), std::string::npos);
}

TEST(HeadlessProgram, BracesAndUsageErrors) {
  TempDir dir;
  std::string frames;
  // "{{" stands for a literal brace, code 123.
  EXPECT_EQ(runDemo(dir, "{Enter}{{", &frames), 3);
  EXPECT_NE(frames.find("Kod klawisza: 123"), std::string::npos) << frames;
  // An unknown key name gives status 2 and is quoted on stderr.
  EXPECT_EQ(runDemo(dir, "{Nonsense}", nullptr), 2);
  EXPECT_NE(readFile(dir.file("err.txt")).find("{Nonsense}"), std::string::npos);
  EXPECT_EQ(runCommand(std::string(CONSOLE_DEMO_PATH) + " --keys 2>/dev/null"), 2);
  // --frames without --keys, and stdin not a terminal, is refused with status 2.
  EXPECT_EQ(runCommand(std::string(CONSOLE_DEMO_PATH) + " --frames x 2>/dev/null </dev/null"), 2);
}

TEST(HeadlessProgram, WithoutATerminalOrScriptItRefusesToStart) {
  EXPECT_EQ(runCommand(std::string(CONSOLE_DEMO_PATH) + " </dev/null 2>/dev/null"), 2);
}
