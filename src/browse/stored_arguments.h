// Browser arguments as stored expressions pass them, turned into what the
// browser takes: shared by CLASSEDIT and the dictionary pickers.
#pragma once

#include <vector>

#include "browse/browse_options.h"
#include "storage/runtime.h"
#include "storage/value.h"

namespace browse {

// A list of order descriptions: each a name, or {name, picture, key
// conversion block, key type}. Anything that is not a list gives none.
std::vector<OrderDescription> orderDescriptions(storage::Runtime& rt, const storage::Value& list);

}  // namespace browse
