// A station directory F:\LEDGO\#01\ in a temp directory, a runtime whose
// _SC names it, and a headless console with a key script: what a delivery
// works with.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "console/headless_console.h"
#include "storage/codepage.h"
#include "storage/runtime.h"
#include "support/temp_dir.h"

namespace report_test {

class Station {
 public:
  explicit Station(const std::string& keys) : headless(keys) {
    std::filesystem::create_directories(root.file("LEDGO/#01"));
    rt.workspace.setDrives(storage::DriveMap::parse("F=" + root.path()));
    rt.variables.setPublic("_SC", storage::Value::character("F:\\LEDGO\\#01\\"));
    ::setenv("POBRANIE_NOW", "2024-03-15T10:15", 1);
  }
  ~Station() { ::unsetenv("POBRANIE_NOW"); }

  console::Console& console() { return headless.console; }
  // Native path of a file in the station directory.
  std::string file(const std::string& name) const { return root.file("LEDGO/#01/" + name); }
  std::vector<std::string> frames() const { return headless.frames(); }
  std::string framesFile() const { return headless.framesFile(); }

  testing_support::TempDir root;
  testing_support::HeadlessConsole headless;
  storage::Runtime rt;
};

}  // namespace report_test
