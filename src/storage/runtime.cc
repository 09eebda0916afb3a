/*
 * Builds the runtime's workspace and registers the standard functions. It then gives the workspace
 * a compiler that compiles an expression text once and returns a closure that evaluates it.
 */
#include "storage/runtime.h"

#include "storage/expr/builtins.h"
#include "storage/expr/compile_cache.h"
#include "storage/expr/evaluator.h"

namespace storage {

Runtime::Runtime(DriveMap drives)
    : workspace(settings, std::move(drives)), compileCache(std::make_unique<expr::CompileCache>()) {
  expr::registerStandardFunctions(functions);
  // Index keys, index conditions and relation keys are expression texts.
  workspace.setExpressionCompiler([this](std::string_view text) -> CompiledExpression {
    Value block = Value::block(expr::compile(*this, text));
    return [this, block] { return expr::evalBlock(*this, block, {}); };
  });
}

// Defined here, where CompileCache is a complete type, so the unique_ptr can delete it.
Runtime::~Runtime() = default;

}  // namespace storage
