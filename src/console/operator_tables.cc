/*
 * Implements the scoped table open and field readers the menu and operator routines use. The
 * constructor selects a free area, opens the table there through USB and remembers both area
 * numbers. The destructor closes that area and reselects the earlier one. fieldText and
 * fieldNumber fall back when a field is absent or of the wrong type.
 */
#include "console/operator_tables.h"

#include <filesystem>

#include "console/table_open.h"
#include "storage/platform/file.h"

namespace console {

ScopedTable::ScopedTable(Console& c, storage::Runtime& rt, std::string_view file, std::string_view mode,
                         const std::vector<std::string>& indexes)
    : rt_(rt), previous_(rt.workspace.selected()) {
  // Selecting area 0 picks the first free area. Its number is read back before the open.
  rt.workspace.select(0);
  const int number = rt.workspace.selected();
  if (USB(c, rt, file, mode, {}, indexes)) {
    number_ = number;
    area_ = rt.workspace.area(number);
  } else {
    // On failure the earlier area is selected again and `area_` stays null, so ok() is false and
    // the destructor does nothing.
    rt.workspace.select(previous_);
  }
}

ScopedTable::~ScopedTable() {
  if (!area_) return;
  // Errors while closing are swallowed so the destructor never throws. The earlier area is
  // reselected in every case.
  try {
    rt_.workspace.select(number_);
    rt_.workspace.close();
  } catch (...) {
  }
  rt_.workspace.select(previous_);
}

void ScopedTable::select() {
  if (area_) rt_.workspace.select(number_);
}

bool tableExists(storage::Runtime& rt, std::string_view file) {
  const auto path = rt.workspace.resolveTable(file);
  return path && (storage::platform::fileExists(*path) || storage::platform::directoryExists(*path));
}

std::string fieldText(storage::WorkArea& a, std::string_view name, std::string_view fallback) {
  const int pos = a.fieldPos(name);
  // A position of 0 means the table has no such field. A field that is not character also gives
  // the fallback.
  if (pos == 0) return std::string(fallback);
  const storage::Value v = a.get(pos);
  return v.isCharacter() ? v.text() : std::string(fallback);
}

double fieldNumber(storage::WorkArea& a, std::string_view name, double fallback) {
  const int pos = a.fieldPos(name);
  if (pos == 0) return fallback;
  const storage::Value v = a.get(pos);
  return v.isNumeric() ? v.num() : fallback;
}

}  // namespace console
