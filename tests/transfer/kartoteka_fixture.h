// kartoteka run headless from a key script in the program directory of a
// demo installation of 14 May 2026, with its frames and output collected.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "run_fixture.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace kartoteka_test {

// Result of one headless run: the exit status (-1 until runCommand returns), the program's stdout
// and stderr together, and the whole frames file as text.
struct ProgramRun {
  int status = -1;
  std::string output, frames;
};

// Writes the key script into a temporary directory, runs kartoteka from programDir with fixed
// environment settings, and reads the frames file back while io is still in scope, so both files
// exist for the whole run.
inline ProgramRun runKartoteka(const std::string& programDir, const std::string& keys) {
  testing_support::TempDir io;
  testing_support::writeFile(io.file("keys.txt"), keys);
  ProgramRun r;
  const std::string command = "cd '" + programDir + "' && POBRANIE_TONES=1 POBRANIE_NOW=2026-05-14T10:30 " +
                              KARTOTEKA_PATH + " --keys " + io.file("keys.txt") + " --frames " + io.file("frames.txt") +
                              " DEMO 2>&1";
  // The 2>&1 in the command is what routes stderr into r.output.
  r.status = testing_support::runCommand(command, &r.output);
  r.frames = testing_support::readFile(io.file("frames.txt"));
  return r;
}

class KartotekaProgram : public testing::Test {
 protected:
  // Builds the demo installation under dir_/demo before each test; a non-zero installer status
  // stops the test and prints the installer's output.
  void SetUp() override {
    std::string out;
    ASSERT_EQ(testing_support::runCommand(
                  std::string(DEMO_INSTALL_PATH) + " " + dir_.file("demo") + " --date 2026-05-14 2>&1", &out),
              0)
        << out;
  }
  // The directory runKartoteka changes into; root() and demo() name the same installation's top
  // and its files.
  std::string program() const { return dir_.file("demo/PROGRAM"); }
  std::string root() const { return dir_.file("demo"); }
  std::string demo(const std::string& path) const { return dir_.file("demo/" + path); }
  testing_support::TempDir dir_;
};

}  // namespace kartoteka_test
