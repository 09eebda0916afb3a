#include "storage/expr/node.h"
#include "storage/runtime.h"

namespace storage::expr {

namespace {
// Levels of tree (plus the calls between nested evaluations) one runtime may
// have running at once: far beyond any real expression, far below what
// exhausts a thread's stack even with the sanitizers' larger frames.
constexpr int kEvaluationBudget = 1024;
constexpr int kCallCost = 8;  // function, block and macro plumbing between two evaluations
}  // namespace

NestedEvaluation::NestedEvaluation(Runtime& rt, const Program& program) : rt_(rt) {
  int cost = program.height + kCallCost;
  // Once one evaluation was refused the rest of the outermost one is too:
  // a text that swallows the refusal (TYPE()) and recurses again on another
  // branch would otherwise take time exponential in the depth.
  if (rt_.evaluationRefused || rt_.evaluationDepth + cost > kEvaluationBudget) {
    rt_.evaluationRefused = true;
    return;
  }
  cost_ = cost;
  rt_.evaluationDepth += cost_;
}

NestedEvaluation::~NestedEvaluation() {
  rt_.evaluationDepth -= cost_;
  if (rt_.evaluationDepth == 0) rt_.evaluationRefused = false;
}

Value NestedEvaluation::report(Context& ctx) {
  return guarded(ctx, [&]() -> Value { fail(GenCode::Limit, sub::kNestingLimit, "Evaluation nested too deeply"); });
}

Value runBody(Context& ctx, const BlockBody& body) {
  return withinBudget(ctx, [&] {
    // Most texts are one expression: its value is the result as it stands.
    if (body.nodes.size() == 1) return body.nodes.front()->eval(ctx);
    Value result;
    for (const auto& n : body.nodes) result = n->eval(ctx);
    return result;
  });
}

void storeThrough(Context& ctx, const Value& value) {
  const auto& nodes = ctx.program->body.nodes;
  if (nodes.size() != 1) {
    guarded(ctx, [&]() -> Value { fail(GenCode::Syntax, sub::kSyntax, "Syntax error", "assignment to a list"); });
    return;
  }
  nodes.front()->store(ctx, value);
}

}  // namespace storage::expr
