/*
 * Entry points that compile a text through the runtime's cache and run it in a fresh context with
 * no block frame. evaluate, compile and assign go through programOrReport, so a text that does not
 * compile is reported once and the hook's answer stands in for the result. typeOf goes to the
 * cache directly and swaps the hook for one that abandons evaluation.
 */
#include "storage/expr/evaluator.h"

#include "storage/expr/compile_cache.h"
#include "storage/expr/node.h"

namespace storage::expr {

Value evaluate(Runtime& rt, std::string_view text) {
  Value substitute;
  std::shared_ptr<const Program> program = programOrReport(rt, text, &substitute);
  if (!program) return substitute;
  Context ctx{rt, program, nullptr};
  return runBody(ctx, program->body);
}

BlockPtr compile(Runtime& rt, std::string_view text) {
  Value substitute;
  std::shared_ptr<const Program> program = programOrReport(rt, text, &substitute);
  if (!program) {
    // The hook let the program go on: a block that yields NIL.
    auto constant = std::make_shared<Program>();
    constant->source = std::string(text);
    program = constant;
  }
  // The block shares ownership of the program, which keeps &program->body valid for as long as the
  // block exists.
  return std::make_shared<CodeBlock>(program, &program->body, nullptr);
}

void assign(Runtime& rt, std::string_view name, const Value& value) {
  Value substitute;
  std::shared_ptr<const Program> program = programOrReport(rt, name, &substitute);
  // When the name text does not compile, nothing is stored.
  if (!program) return;
  Context ctx{rt, program, nullptr};
  storeThrough(ctx, value);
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
  // While quiet exists, any error raised during evaluation throws Abandon with its general code,
  // unwinding out of runBody to the catch below.
  ErrorSystem::Guard quiet(rt.errors, [](const ErrorDescription& d) -> ErrorAnswer { throw Abandon{d.genCode}; });
  try {
    Context ctx{rt, program, nullptr};
    return std::string(1, typeLetter(runBody(ctx, program->body).type()));
  } catch (const Abandon& a) {
    // Example: an unknown name or alias gives "U"; any other failure, such as a wrong argument
    // inside a function, gives "UI".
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
