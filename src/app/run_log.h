// The log of a run nobody attends: one line per event on standard error,
// with the local date and time, so that a scheduled run's output can be
// appended to one file month after month.
#pragma once

#include <string>

namespace app {

// `utf8` is one event; line breaks in it are turned into blanks.
void logRunEvent(const std::string& utf8);

}  // namespace app
