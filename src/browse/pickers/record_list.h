// The list the record and settlement pickers open (shared by both).
#pragma once

#include <functional>
#include <optional>

#include "browse/browse_options.h"
#include "browse/pickers/pick_frame.h"
#include "browse/pickers/pickers.h"

namespace browse {

// Window options of a record pick over a dictionary of `records` rows.
BrowseOptions recordListOptions(BrowseContext& ctx, const RecordPickerCall& call, int records, int lockMode);
// The lock mode: 0 unless given, and never 0 when rows may be edited.
int recordPickerLock(const RecordPickerCall& call);

// What SLR, SLRX and SLRY do around their list: _KTORY_REKORD cleared, the
// pick frame, the dictionary selected and counted into _ILEREC and, when
// the list opens, the dictionary's position kept and the list started at
// its top. Everything is put back when it goes.
class RecordPick {
 public:
  RecordPick(BrowseContext& ctx, const RecordPickerCall& call, bool settlement);
  RecordPick(const RecordPick&) = delete;
  RecordPick& operator=(const RecordPick&) = delete;

  // False when no list opens: an empty dictionary, or a call that came
  // neither from a picker key nor with the open-anyway flag.
  bool opens() const { return opens_; }
  storage::WorkArea& dictionary() { return a_; }
  // The list's window options with `hook` seeing every key.
  BrowseOptions options(std::function<void(int)> hook) const;

 private:
  BrowseContext& ctx_;
  const RecordPickerCall& call_;
  int trigger_;
  PickFrame frame_;
  storage::WorkArea& a_;
  int records_;
  bool opens_;
  std::optional<DictionaryPosition> position_;
};

}  // namespace browse
