#include "storage/runtime.h"

#include "storage/expr/builtins.h"
#include "storage/expr/compile_cache.h"

namespace storage {

Runtime::Runtime(DriveMap drives)
    : workspace(settings, std::move(drives)), compileCache(std::make_unique<expr::CompileCache>()) {
  expr::registerStandardFunctions(functions);
}

Runtime::~Runtime() = default;

}  // namespace storage
