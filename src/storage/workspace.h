// Numbered work areas with aliases and the selected area.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "storage/dos_path.h"
#include "storage/private_copies.h"
#include "storage/settings.h"
#include "storage/work_area.h"

namespace storage {

class Workspace {
 public:
  static constexpr int kMaxAreas = 250;

  explicit Workspace(Settings& settings, DriveMap drives = DriveMap::fromEnvironment());
  ~Workspace();

  Settings& settings() { return settings_; }
  const DriveMap& drives() const { return drives_; }
  void setDrives(DriveMap drives) { drives_ = std::move(drives); }
  // A dry run: from now on every path resolves to its private copy.
  void setPrivateCopies(std::shared_ptr<PrivateCopies> copies) { copies_ = std::move(copies); }
  PrivateCopies* privateCopies() const { return copies_.get(); }

  // Native path of a DOS-style or native path text (code page 852); nullopt
  // when its drive is not mapped.
  std::optional<std::string> resolve(std::string_view path) const;
  // Same, with ".DBF" added when the name has no extension.
  std::optional<std::string> resolveTable(std::string_view path) const;

  // Selects area n (1..kMaxAreas); 0 selects the first free area.
  void select(int area);
  // Selects the area open under an alias; false when there is none.
  bool select(std::string_view alias);
  int selected() const { return selected_; }
  // 0 when no area has the alias.
  int areaOf(std::string_view alias) const;
  WorkArea* current() { return areas_[selected_ - 1].get(); }
  WorkArea* area(int n) { return n >= 1 && n <= kMaxAreas ? areas_[n - 1].get() : nullptr; }
  WorkArea* byAlias(std::string_view alias);
  int firstFreeArea() const;

  // Opens a table into the selected area (closing what was there). The alias
  // defaults to the file's base name. Returns the status; on failure the
  // network-error flag is set and nothing is shown. Corrupt files raise.
  OpenStatus use(std::string_view path, const OpenOptions& options, std::string_view alias = {});
  bool netErr() const { return netErr_; }
  void setNetErr(bool value) { netErr_ = value; }
  int lastOsError() const { return lastOsError_; }

  void close();     // the selected area
  void closeAll();  // every area; selects area 1

  // Creates a table from a structure; it is not opened in any area.
  void create(std::string_view path, const Structure& structure);
  // Appends the records of another table meeting the condition (evaluated
  // with the source area selected) to the selected area, moving values by
  // field name. Returns how many records were appended.
  std::uint32_t appendFrom(std::string_view sourcePath, const RecordCondition& condition = {});
  // Deletes a file by DOS-style or native path; false when it did not exist.
  bool erase(std::string_view path);

  // Expressions (index keys and conditions, relation keys) are compiled by
  // the evaluator, which installs itself here.
  using ExpressionCompiler = std::function<CompiledExpression(std::string_view text)>;
  void setExpressionCompiler(ExpressionCompiler compiler) { compiler_ = std::move(compiler); }
  // Compiles a text to evaluate with area `area` selected (and the previous
  // selection restored). Raises when no evaluator is installed.
  CompiledExpression compileFor(int area, std::string_view text);

  // The index file whose key or condition is being evaluated (native path),
  // so that an expression error met there names it; empty otherwise.
  const std::string& evaluatingIndex() const { return evaluatingIndex_; }

  // Called with each record number as index creation reads the record,
  // before its condition and key are evaluated.
  using IndexProgress = std::function<void(std::uint32_t recno)>;

  // Index orders of the selected area (".NTX" is added to names without an
  // extension). createIndex builds the file over the table, closes the
  // area's other orders and makes the new one controlling at the top. The
  // area's relations are followed on every record read, so a key may name
  // fields of related areas. `progress`, when given, is called per record;
  // the file written is the same with or without it.
  void createIndex(std::string_view path, std::string_view key, std::string_view condition = {}, bool unique = false,
                   const IndexProgress& progress = {});
  // Adds an existing index file of any origin; its key and condition come
  // from its header. A key that does not compile or does not fit the key
  // length raises an error naming the file.
  void openIndex(std::string_view path);
  // Relation from the selected area into the area open under `childAlias`.
  void setRelation(std::string_view childAlias, std::string_view key);

  // Selects an area for the duration of a scope and restores the previous
  // selection afterwards (aliased expressions use this).
  class SelectGuard {
   public:
    SelectGuard(Workspace& ws, int area) : ws_(ws), previous_(ws.selected_) { ws.selected_ = area; }
    ~SelectGuard() { ws_.selected_ = previous_; }
    SelectGuard(const SelectGuard&) = delete;
    SelectGuard& operator=(const SelectGuard&) = delete;

   private:
    Workspace& ws_;
    int previous_;
  };

 private:
  Settings& settings_;
  DriveMap drives_;
  std::shared_ptr<PrivateCopies> copies_;
  std::array<std::unique_ptr<WorkArea>, kMaxAreas> areas_{};
  ExpressionCompiler compiler_;
  int selected_ = 1;
  bool netErr_ = false;
  int lastOsError_ = 0;
  std::string evaluatingIndex_;

  friend CompiledExpression compileIndexText(Workspace&, int, std::string_view, const std::string&);
};

}  // namespace storage
