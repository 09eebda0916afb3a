/*
 * Creates a table afresh from a layout, appends records whose text must fit the character fields,
 * then builds the layout's indexes and closes it. The constructor erases, recreates and opens the
 * file in its own work area; add and finish reselect that area first. The destructor closes the
 * table only if finish never ran.
 */
#include "transfer/tables/table_writer.h"

#include "storage/error.h"

namespace transfer::tables {

TableWriter::TableWriter(storage::Runtime& rt, const std::string& directory, const TableDef& def)
    : rt_(rt), def_(def), directory_(directory) {
  // Directory "work" with KONTA gives "work/KONTA.DBF"; an empty directory stays empty and gives
  // "KONTA.DBF".
  if (!directory_.empty() && directory_.back() != '/') directory_ += '/';
  const std::string path = directory_ + def_.name + ".DBF";
  rt_.workspace.erase(path);
  rt_.workspace.create(path, def_.fields);
  rt_.workspace.select(0);
  area_ = rt_.workspace.selected();
  if (rt_.workspace.use(path, storage::OpenOptions{true, false}) != storage::OpenStatus::Ok)
    storage::raise(storage::GenCode::Open, "Open error: new table", path, "create");
  open_ = true;
}

TableWriter::~TableWriter() {
  if (!open_) return;
  rt_.workspace.select(area_);
  rt_.workspace.close();
}

void TableWriter::add(std::initializer_list<Field> fields) { add(std::vector<Field>(fields)); }

void TableWriter::add(const std::vector<Field>& fields) {
  rt_.workspace.select(area_);
  storage::WorkArea& a = *rt_.workspace.current();
  a.append();
  for (const auto& f : fields) {
    // A text cut short by its field would be a wrong value, not a shorter one.
    const int pos = a.fieldPos(f.name);
    // Only character values into C fields are checked; a name the table lacks is passed to put
    // unchecked.
    if (pos > 0 && f.value.isCharacter() && a.field(pos).type == 'C' &&
        static_cast<int>(f.value.text().size()) > a.field(pos).length)
      storage::raise(storage::GenCode::DataWidth,
                     "Data width error: " + std::string(f.name) + " holds " + std::to_string(a.field(pos).length) +
                         " characters, the value has " + std::to_string(f.value.text().size()),
                     rt_.workspace.current()->table().path(), "append");
    a.put(f.name, f.value);
  }
  ++count_;
}

WrittenTable TableWriter::finish() {
  WrittenTable out{directory_ + def_.name + ".DBF", {}};
  rt_.workspace.select(area_);
  // Writes appended records out before the indexes are built over them.
  rt_.workspace.current()->flush();
  for (const auto& index : def_.indexes) {
    const std::string path = directory_ + index.file + ".NTX";
    rt_.workspace.erase(path);
    rt_.workspace.createIndex(path, index.key);
    out.indexes.push_back(path);
  }
  rt_.workspace.close();
  open_ = false;
  return out;
}

WrittenTable writeEmpty(storage::Runtime& rt, const std::string& directory, const TableDef& def) {
  TableWriter w(rt, directory, def);
  return w.finish();
}

}  // namespace transfer::tables
