#include "storage/expr/failure.h"

#include "storage/expr/node.h"
#include "storage/runtime.h"

namespace storage::expr {

void Node::store(Context&, const Value&) const {
  fail(GenCode::Syntax, sub::kSyntax, "Syntax error", "assignment to a value");
}

Value handleFailure(Context& ctx, const Failure& f, bool* retry) {
  ErrorDescription d;
  d.genCode = f.genCode;
  d.subsystem = "BASE";
  d.subCode = f.subCode;
  d.description = f.detail.empty() ? f.description : f.description + ": " + f.detail;
  d.operation = ctx.program ? ctx.program->source : std::string();
  // An index key or condition names its file: the operator must find it.
  d.fileName = ctx.rt.workspace.evaluatingIndex();
  d.canDefault = f.canDefault;
  d.canSubstitute = f.canSubstitute;
  // Only a lookup can succeed on a second try (the handler may have created
  // the variable, opened the alias or registered the function); retrying
  // arithmetic would fail the same way for ever.
  d.canRetry = f.genCode == GenCode::NoVar || f.genCode == GenCode::NoAlias || f.genCode == GenCode::NoFunc;
  ErrorAnswer answer = ctx.rt.errors.raise(d);
  switch (answer.kind) {
    case ErrorAnswer::Kind::Retry:
      if (!d.canRetry) break;
      *retry = true;
      return {};
    case ErrorAnswer::Kind::Substitute:
      return answer.value;
    case ErrorAnswer::Kind::Default:
      break;
  }
  // The zero divisor's default answer is 0; other errors go on with NIL.
  return f.genCode == GenCode::ZeroDiv ? Value::number(0) : Value();
}

}  // namespace storage::expr
