// Global settings of the runtime that storage and expressions depend on.
#pragma once

#include "storage/date.h"

namespace storage {

struct Settings {
  DateSettings dates;         // dd.mm.yy, epoch 1950
  bool deletedHidden = true;  // records marked deleted are skipped everywhere
  bool softSeek = false;      // a failed seek lands on the next higher key
  bool exact = false;         // "=" on texts compares exactly when on
};

}  // namespace storage
