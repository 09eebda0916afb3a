/*
 * Writes each event as one line on standard error, stamped with local date and time, with line
 * breaks blanked, and flushes it at once.
 */
#include "app/run_log.h"

#include <cstdio>

#include "console/clock.h"

namespace app {

void logRunEvent(const std::string& utf8) {
  const console::LocalTime now = console::localNow();
  std::string line = utf8;
  for (char& ch : line)
    if (ch == '\n' || ch == '\r') ch = ' ';
  std::fprintf(stderr, "%04d-%02d-%02d %02d:%02d:%02d pobranie: %s\n", now.date.year(), now.date.month(),
               now.date.day(), now.hour, now.minute, now.second, line.c_str());
  std::fflush(stderr);
}

}  // namespace app
