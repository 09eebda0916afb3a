/*
 * Passes an error to the installed handler, or throws it as storage::Error when no handler is set.
 */
#include "storage/error_system.h"

namespace storage {

ErrorAnswer ErrorSystem::raise(const ErrorDescription& description) const {
  if (!handler_) throw Error(description);
  return handler_(description);
}

}  // namespace storage
