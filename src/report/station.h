// The station directory `_SC` where print settings, the raw report and its
// conversions live. The shared variable readers are taken into this
// namespace for the report code.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "storage/runtime.h"
#include "storage/text_helpers.h"

namespace report {

using storage::varLogical;
using storage::varText;

// `_SC` as it stands (DOS-style, ends with a backslash; empty: the current
// directory).
std::string stationDir(storage::Runtime& rt);
// DOS-style path of a file in the station directory.
std::string stationFile(storage::Runtime& rt, std::string_view name);
// Native path of a file in the station directory; nullopt when its drive is
// not mapped.
std::optional<std::string> stationPath(storage::Runtime& rt, std::string_view name);
// Native path of the station directory itself ("./" for the current one).
std::optional<std::string> stationNative(storage::Runtime& rt);

}  // namespace report
