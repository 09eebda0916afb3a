// What the browser keeps for one run of a program: the console and runtime
// it works with, the EDIT directory, the remembered search values, the kept
// windows and the window the key loop is running (the accessors stored
// expressions call work on it).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "browse/window.h"
#include "console/console.h"
#include "storage/runtime.h"

namespace browse {

// The last value typed into a search box, one per type.
struct SearchMemory {
  std::string text;
  double number = 0;
  storage::Date date;
  bool logical = true;
};

class BrowseContext {
 public:
  // Registers the browser's routines and the dictionary pickers in the
  // runtime's function table.
  // REQUIRES: both outlive the context's use by stored expressions.
  BrowseContext(console::Console& c, storage::Runtime& rt);
  BrowseContext(const BrowseContext&) = delete;
  BrowseContext& operator=(const BrowseContext&) = delete;

  console::Console& console;
  storage::Runtime& runtime;

  // EDITPATH: the directory prefix where EDIT.DBF is looked for first.
  std::string editPath;
  SearchMemory findMemory, seekMemory;
  // Kept windows of slots 1 to 3.
  std::array<std::shared_ptr<Window>, 3> kept;
  // Windows built by the stored-expression CLASSEDIT, by handle.
  std::vector<std::shared_ptr<Window>> handles;
  // The window whose key loop runs (innermost).
  Window* active = nullptr;
  // Marked records of the running loop and the sum of their values.
  std::vector<std::uint32_t> marks;
  double markedSum = 0;
  int markedDecimals = 2;
  // Incremental search buffer.
  std::string searchBuffer;

  bool isMarked(std::uint32_t recno) const;
  // Copies the marks into the public _ZAZNACZONE.
  void publishMarks();
};

}  // namespace browse
