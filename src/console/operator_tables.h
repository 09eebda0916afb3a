// Opening the operator, menu and password tables for one routine: a free
// work area for the scope, closed again with the previous area selected
// however the scope ends.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "storage/runtime.h"
#include "storage/work_area.h"

namespace console {

class ScopedTable {
 public:
  // Opens `file` through USB (the waiting open) in the first free area and
  // leaves that area selected.
  ScopedTable(Console& c, storage::Runtime& rt, std::string_view file, std::string_view mode,
              const std::vector<std::string>& indexes = {});
  ~ScopedTable();
  ScopedTable(const ScopedTable&) = delete;
  ScopedTable& operator=(const ScopedTable&) = delete;

  // False when the open was given up (a cancellable wait, a missing table
  // the error handler let pass).
  bool ok() const { return area_ != nullptr; }
  storage::WorkArea& area() { return *area_; }
  // Selects this table's area again (after a routine selected another).
  void select();

 private:
  storage::Runtime& rt_;
  int previous_;
  int number_ = 0;
  storage::WorkArea* area_ = nullptr;
};

// Whether a table file exists (".DBF" implied, DOS-style names resolved).
bool tableExists(storage::Runtime& rt, std::string_view file);

// A field's text, or `fallback` when the table has no such field.
std::string fieldText(storage::WorkArea& a, std::string_view name, std::string_view fallback = {});
double fieldNumber(storage::WorkArea& a, std::string_view name, double fallback = 0);

}  // namespace console
