// Field-by-field comparison of a record as a python peer reports it (JSON
// from tests/interop/peers/) with the current record of one of our work
// areas. Used by the interoperability tests in both directions.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

#include "storage/codepage.h"
#include "storage/text_helpers.h"
#include "storage/work_area.h"
#include "support/mini_json.h"

namespace interop {

inline std::string isoDate(const storage::Date& d) {
  if (d.empty()) return {};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year(), d.month(), d.day());
  return buf;
}

// Differences between the peer's values (an object by field name) and the
// area's current record, one line each; empty when they agree. Peers give
// null for an empty date, number, logical or memo; text is compared without
// trailing blanks (dbfread strips them, `dbf` keeps them).
inline std::string diffRecord(const testing_support::Json& peer, storage::WorkArea& area) {
  std::string diff;
  auto note = [&](const std::string& name, const std::string& ours, const testing_support::Json& theirs) {
    diff += "  " + name + ": ours [" + ours + "] peer " + theirs.dump() + "\n";
  };
  if (peer.size() != static_cast<std::size_t>(area.fieldCount()))
    diff +=
        "  peer has " + std::to_string(peer.size()) + " fields, we have " + std::to_string(area.fieldCount()) + "\n";
  for (int pos = 1; pos <= area.fieldCount(); ++pos) {
    const auto& f = area.field(pos);
    const std::string name = storage::cp852::toUtf8(f.name);
    const auto& obj = peer.object();
    auto it = obj.find(name);
    if (it == obj.end()) {
      diff += "  " + name + ": missing in the peer's record\n";
      continue;
    }
    const testing_support::Json& v = it->second;
    storage::Value ours = area.get(pos);
    switch (f.type) {
      case 'C':
      case 'M': {
        std::string text = storage::cp852::toUtf8(f.type == 'C' ? storage::trimmedRight(ours.text()) : ours.text());
        std::string theirs = v.isNull() && f.type == 'M' ? std::string() : v.isString() ? v.string() : "\x01";
        if (f.type == 'C') theirs = storage::trimmedRight(theirs);
        if (text != theirs) note(name, text, v);
        break;
      }
      case 'N': {
        bool blank = storage::trimmedRight(std::string(area.rawField(pos))).empty();
        bool same = v.isNull() ? blank && ours.num() == 0
                               : v.isNumber() &&
                                     std::fabs(v.number() - ours.num()) <= 1e-9 * std::max(1.0, std::fabs(ours.num()));
        if (!same) note(name, std::string(area.rawField(pos)), v);
        break;
      }
      case 'D': {
        std::string iso = isoDate(ours.dateValue());
        bool same = v.isNull() ? iso.empty() : v.isString() && v.string() == iso;
        if (!same) note(name, iso, v);
        break;
      }
      case 'L': {
        // A blank or '?' logical is undefined for the peers and false for us.
        char raw = area.rawField(pos)[0];
        bool same = v.isNull() ? (raw == ' ' || raw == '?') && !ours.logicalValue()
                               : v.isBool() && v.boolean() == ours.logicalValue();
        if (!same) note(name, std::string(1, raw), v);
        break;
      }
      default:
        diff += "  " + name + ": unexpected type " + std::string(1, f.type) + "\n";
    }
  }
  return diff;
}

}  // namespace interop
