#include "storage/expr/evaluator.h"

#include "storage/expr/compile_cache.h"
#include "storage/expr/compiler.h"
#include "storage/expr/node.h"

namespace storage::expr {

namespace {

// The program of a text, or nullptr after reporting a syntax error through
// the hook (whose answer then goes into *substitute).
std::shared_ptr<const Program> programOf(Runtime& rt, std::string_view text, Value* substitute) {
  for (;;) {
    try {
      return rt.compileCache->get(text);
    } catch (const SyntaxFailure& e) {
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

Value run(Runtime& rt, const std::shared_ptr<const Program>& program) {
  Context ctx{rt, program, nullptr};
  NestedEvaluation nested(rt, *program);
  if (nested.refused()) return NestedEvaluation::report(ctx);
  Value result;
  for (const auto& n : program->body.nodes) result = n->eval(ctx);
  return result;
}

}  // namespace

Value evaluate(Runtime& rt, std::string_view text) {
  Value substitute;
  std::shared_ptr<const Program> program = programOf(rt, text, &substitute);
  if (!program) return substitute;
  return run(rt, program);
}

BlockPtr compile(Runtime& rt, std::string_view text) {
  Value substitute;
  std::shared_ptr<const Program> program = programOf(rt, text, &substitute);
  if (!program) {
    // The hook let the program go on: a block that yields NIL.
    auto constant = std::make_shared<Program>();
    constant->source = std::string(text);
    program = constant;
    return std::make_shared<CodeBlock>(program, &program->body, nullptr);
  }
  return std::make_shared<CodeBlock>(program, &program->body, nullptr);
}

void assign(Runtime& rt, std::string_view name, const Value& value) {
  Value substitute;
  std::shared_ptr<const Program> program = programOf(rt, name, &substitute);
  if (!program) return;
  Context ctx{rt, program, nullptr};
  if (program->body.nodes.size() != 1) {
    guarded(ctx, [&]() -> Value { fail(GenCode::Syntax, sub::kSyntax, "Syntax error", "assignment to a list"); });
    return;
  }
  program->body.nodes.front()->store(ctx, value);
}

std::string typeOf(Runtime& rt, std::string_view text) {
  struct Abandon {
    GenCode code;
  };
  std::shared_ptr<const Program> program;
  try {
    program = rt.compileCache->get(text);
  } catch (const SyntaxFailure&) {
    return "UE";
  }
  ErrorSystem::Guard quiet(rt.errors, [](const ErrorDescription& d) -> ErrorAnswer { throw Abandon{d.genCode}; });
  try {
    return std::string(1, typeLetter(run(rt, program).type()));
  } catch (const Abandon& a) {
    if (a.code == GenCode::NoVar || a.code == GenCode::NoAlias) return "U";
    if (a.code == GenCode::Syntax) return "UE";
    return "UI";
  }
}

Value evalBlock(Runtime& rt, const Value& block, Args args) {
  if (!block.isBlock()) argumentError("EVAL", sub::kNotBlock);
  return block.blockValue()->eval(rt, args);
}

}  // namespace storage::expr
