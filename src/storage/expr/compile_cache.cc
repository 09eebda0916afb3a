/*
 * Keeps one compiled program per distinct expression text and turns compile failures into reports
 * through the runtime's error hook. A text that does not compile is never stored, so each later
 * request compiles it again.
 */
#include "storage/expr/compile_cache.h"

#include "storage/expr/compiler.h"
#include "storage/runtime.h"

namespace storage::expr {

const std::shared_ptr<const Program>& CompileCache::get(std::string_view source) {
  auto it = programs_.find(source);
  // The returned reference points into the map. A later get that clears the cache ends it, so
  // callers copy the shared pointer.
  if (it != programs_.end()) return it->second;
  std::shared_ptr<const Program> program = compileProgram(source);
  if (programs_.size() >= kMaxPrograms) programs_.clear();
  return programs_.emplace(std::string(source), std::move(program)).first->second;
}

std::shared_ptr<const Program> programOrReport(Runtime& rt, std::string_view text, Value* substitute) {
  for (;;) {
    try {
      return rt.compileCache->get(text);
    } catch (const SyntaxFailure& e) {
      // The report names the text that failed as the operation.
      auto failed = std::make_shared<Program>();
      failed->source = std::string(text);
      std::shared_ptr<const Program> holder = failed;
      Context ctx{rt, holder, nullptr};
      bool retry = false;
      *substitute = handleFailure(ctx, Failure{GenCode::Syntax, sub::kSyntax, "Syntax error", e.message}, &retry);
      if (!retry) return nullptr;
    }
  }
}

}  // namespace storage::expr
