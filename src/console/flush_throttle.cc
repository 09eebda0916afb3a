/*
 * Marks pending changes and timestamps each showing; due() compares elapsed time against
 * interval_.
 */
#include "console/flush_throttle.h"

namespace console {

bool FlushThrottle::changed() {
  dirty_ = true;
  return due();
}

bool FlushThrottle::due() const { return dirty_ && (!last_ || now_() - *last_ >= interval_); }

void FlushThrottle::shown() {
  dirty_ = false;
  last_ = now_();
}

}  // namespace console
