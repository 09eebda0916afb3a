/*
 * Validation lookups through index orders. EXIST seeks a key under a named alias. UNIK1 and REDEF
 * check the selected table for a repeated value and show a message when they find one. Each lookup
 * moves records inside a PositionGuard scope, which puts back the selected area, the order and the
 * record when the scope ends. A missing alias or table raises a storage error before anything
 * moves.
 */
#include "console/table_lookup.h"

#include "console/boxes.h"
#include "console/table_open.h"
#include "storage/codepage.h"
#include "storage/error.h"

namespace console {

using namespace storage::literals;

namespace {

// Restores an area's order and record (and the selected area) on leaving.
class PositionGuard {
 public:
  // The area must hold a table: each caller first checks it through requireArea, because the
  // constructor dereferences the area without checking.
  PositionGuard(storage::Runtime& rt, int area)
      : rt_(rt), previousArea_(rt.workspace.selected()), area_(rt.workspace.area(area)) {
    rt.workspace.select(area);
    order_ = area_->order();
    recno_ = area_->recno();
  }
  ~PositionGuard() {
    try {
      // An exception while restoring is swallowed so that the destructor never throws; the
      // previous selection is restored in every case.
      area_->setOrder(order_);
      area_->goTo(recno_);
    } catch (...) {
      // Restoring a position cannot fail on a table that was just read.
    }
    rt_.workspace.select(previousArea_);
  }
  PositionGuard(const PositionGuard&) = delete;
  PositionGuard& operator=(const PositionGuard&) = delete;

 private:
  storage::Runtime& rt_;
  int previousArea_;
  storage::WorkArea* area_;
  int order_ = 0;
  std::uint32_t recno_ = 0;
};

bool isEmpty(const storage::Value& v) {
  switch (v.type()) {
    case storage::ValueType::Character:
      // Text made only of spaces, tabs, CR and LF is empty, as are zero, an empty date, false and
      // Nil; any other type is never empty.
      return v.text().find_first_not_of(" \t\r\n") == std::string::npos;
    case storage::ValueType::Numeric:
      return v.num() == 0;
    case storage::ValueType::Date:
      return v.dateValue().empty();
    case storage::ValueType::Logical:
      return !v.logicalValue();
    case storage::ValueType::Nil:
      return true;
    default:
      return false;
  }
}

bool sameValue(const storage::Value& a, const storage::Value& b) {
  // Values of different types never count as the same.
  if (a.type() != b.type()) return false;
  return a.identical(b);
}

storage::WorkArea& requireArea(storage::Runtime& rt, int area, const char* operation) {
  storage::WorkArea* a = rt.workspace.area(area);
  if (!a) storage::raise(storage::GenCode::NoTable, "No table in use", {}, operation);
  return *a;
}

}  // namespace

bool EXIST(storage::Runtime& rt, const storage::Value& key, std::string_view alias, int order) {
  int area = rt.workspace.areaOf(alias);
  // areaOf returns 0 for an unknown alias.
  if (area == 0) storage::raise(storage::GenCode::NoAlias, "Alias does not exist: " + std::string(alias), {}, "EXIST");
  storage::WorkArea& a = requireArea(rt, area, "EXIST");
  PositionGuard guard(rt, area);
  if (order != 0) a.setOrder(order);
  // The return value is computed before the guard's destructor runs, so the found position is
  // already undone when the caller receives it.
  return a.seek(key, false);
}

// The seek lands on the first record with the value and skip(1) looks at the next one. With two
// records of "A", the skip reaches the second "A" and the value is reported as not unique. This
// holds when the current record is that first occurrence.
bool UNIK1(Console& c, storage::Runtime& rt, int order, int field) {
  const int area = rt.workspace.selected();
  storage::WorkArea& a = requireArea(rt, area, "UNIK1");
  storage::Value value = a.get(field);
  if (isEmpty(value)) {
    QKE(c, "Puste pole !"_cp);
    return false;
  }
  bool unique;
  {
    PositionGuard guard(rt, area);
    a.setOrder(order);
    a.seek(value, false);
    a.skip(1);
    unique = a.eof() || !sameValue(a.get(field), value);
  }
  if (!unique) QKE(c, "Powtórzenie !"_cp);
  return unique;
}

// The result is true when the key is repeated, the reverse sense of UNIK1.
bool REDEF(Console& c, storage::Runtime& rt, const storage::Value& key, int order) {
  const int area = rt.workspace.selected();
  storage::WorkArea& a = requireArea(rt, area, "REDEF");
  bool repeated = false;
  {
    PositionGuard guard(rt, area);
    a.setOrder(order);
    if (a.seek(key, false)) {
      a.skip(1);
      if (!a.eof()) {
        // The next record repeats the key when its own key, evaluated from
        // the index expression, matches what was sought as seek matches it.
        storage::IndexOrder& o = a.indexOrder(order);
        std::string next = o.key();
        std::string wanted =
            key.isCharacter() ? key.text() : storage::keyBytes(key, o.order->index().keyLength(), o.decimals);
        // The next record's index key is compared by prefix: a sought key "AB" matches a next key
        // "ABC", so that counts as a repeat.
        repeated = wanted.size() <= next.size() && next.compare(0, wanted.size(), wanted) == 0;
      }
    }
  }
  if (repeated) QKE(c, "Powtórzenie danej !"_cp);
  return repeated;
}

void SORT_EDIT(Console& c, storage::Runtime& rt) {
  c.screen().clear(c.standard());
  // Mode "E" opens the table exclusively; when it cannot be opened, the screen is left cleared.
  if (!USE_(c, rt, "EDIT", "E")) return;
  rt.workspace.createIndex("EDIT", "BAZA");
  rt.workspace.close();
}

}  // namespace console
