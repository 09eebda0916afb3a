/*
 * Counts the prints of the document named in the public _DRU_DOK through the WYDRUKI log.
 * logNumber opens the log in work area 0 under its own alias and seeks the document in the first
 * index order. It walks the document's entries to find the last number and, when writing, appends
 * a new entry. A guard closes the log and reselects the caller's area on every return.
 */
#include "report/print_log.h"

#include "console/clock.h"
#include "console/table_open.h"
#include "report/station.h"
#include "storage/platform/file.h"
#include "storage/text_helpers.h"

namespace report {

using storage::Value;

namespace {

// The log lives beside the program (the current directory), like the
// other tables of the document system it belongs to.
bool logInUse(storage::Runtime& rt, std::string* document) {
  *document = storage::trimmed(varText(rt, "_DRU_DOK"));
  if (document->empty()) return false;
  const auto index = rt.workspace.resolve("WYDRUK_D.NTX");
  return index && storage::platform::fileExists(*index);
}

int logNumber(console::Console& c, storage::Runtime& rt, bool write) {
  std::string document;
  if (!logInUse(rt, &document)) return 0;
  const int previous = rt.workspace.selected();
  struct Restore {
    storage::Runtime& rt;
    int area;
    ~Restore() {
      if (rt.workspace.select("WYDRUKI")) rt.workspace.close();
      rt.workspace.select(area);
    }
  } restore{rt, previous};
  rt.workspace.select(0);
  if (!console::USE_(c, rt, "WYDRUKI", "S", "WYDRUKI")) return 0;
  // Each index is opened only when its file exists; setOrder(1) below relies on WYDRUK_D being
  // first in this list, and logInUse has already checked that its file exists.
  for (const char* index : {"WYDRUK_D", "WYDRUK_W", "WYDRUK_C"}) {
    const auto path = rt.workspace.resolve(std::string(index) + ".NTX");
    if (path && storage::platform::fileExists(*path)) rt.workspace.openIndex(index);
  }
  storage::WorkArea& a = *rt.workspace.current();
  a.setOrder(1);
  int number = 0;
  // Example: entries numbered 0, 1 and 2 for this document leave last = 2, so number = 3.
  if (a.seek(Value::character(document), false)) {
    const std::uint32_t first = a.recno();
    int last = 0;
    for (; !a.eof() && storage::trimmed(a.get("DOKUMENT").text()) == document; a.skip(1)) {
      const Value n = a.get("WYDRUK");
      last = n.isNumeric() ? static_cast<int>(n.num()) : 0;
    }
    number = last + 1;
    // Back on the document's first entry. Example: a single entry still numbered 0 gives number 1,
    // which is raised to 2 because that entry becomes copy 1.
    a.goTo(first);
    const Value n = a.get("WYDRUK");
    if (n.isNumeric() && n.num() == 0) {
      // The first print becomes copy 1 once there is a second one.
      if (number == 1) number = 2;
      if (write) {
        console::RBLOK(c, rt);
        a.put("WYDRUK", Value::number(1));
        a.commit();
        a.unlock();
      }
    }
  }
  // When seek found nothing, number is still 0, so a document's first entry is written as 0.
  if (write) {
    const console::LocalTime now = console::localNow();
    console::APPE_BLOK(c, rt);
    a.put("DOKUMENT", Value::character(document));
    a.put("DATA", Value::date(now.date));
    a.put("GODZINA", Value::character(now.timeText()));
    a.put("OPERATOR", Value::character(varText(rt, "_OPERATOR")));
    a.put("WYDRUK", Value::number(number));
    a.commit();
    a.unlock();
  }
  return number;
}

}  // namespace

int NR_WYDRUKU(console::Console& c, storage::Runtime& rt) { return logNumber(c, rt, true); }
int WYDRUK_NR(console::Console& c, storage::Runtime& rt) { return logNumber(c, rt, false); }

}  // namespace report
