// Creates a table from its layout in a directory, appends records given by
// field name and builds the layout's index files over them.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "storage/runtime.h"
#include "storage/value.h"
#include "transfer/tables/table_def.h"

namespace transfer::tables {

// What was written: the table file and its index files (native paths).
struct WrittenTable {
  std::string table;
  std::vector<std::string> indexes;
};

class TableWriter {
 public:
  struct Field {
    std::string_view name;
    storage::Value value;
  };

  // Creates <directory>/<NAME>.DBF (replacing an old one) and opens it
  // exclusively in a free work area of `rt`.
  TableWriter(storage::Runtime& rt, const std::string& directory, const TableDef& def);
  // Closes the table if finish() was not called (no index files then).
  ~TableWriter();
  TableWriter(const TableWriter&) = delete;
  TableWriter& operator=(const TableWriter&) = delete;

  // Appends a record; fields not named stay blank. A name the layout does
  // not have, or a text longer than its field, raises.
  void add(std::initializer_list<Field> fields);
  void add(const std::vector<Field>& fields);
  std::uint32_t count() const { return count_; }

  // Builds every index file of the layout, closes the table.
  WrittenTable finish();

 private:
  storage::Runtime& rt_;
  TableDef def_;
  std::string directory_;
  int area_ = 0;
  std::uint32_t count_ = 0;
  bool open_ = false;
};

// A table with no records but its index files.
WrittenTable writeEmpty(storage::Runtime& rt, const std::string& directory, const TableDef& def);

}  // namespace transfer::tables
