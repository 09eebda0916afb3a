// Executable form of an expression: a tree of nodes, each evaluating itself
// against a Context (closures as objects). Built once per distinct text by
// the compiler and shared by every evaluation and every code block made from
// the text.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "storage/expr/failure.h"
#include "storage/value.h"

namespace storage {
class Runtime;
}

namespace storage::expr {

struct Program;

// The parameters of one running code block, chained to the block it was
// created in so that inner blocks see outer parameters.
struct Env {
  std::vector<Value> slots;
  std::shared_ptr<Env> parent;
};

struct Context {
  Runtime& rt;
  const std::shared_ptr<const Program>& program;
  std::shared_ptr<Env> env;
};

class Node {
 public:
  virtual ~Node() = default;
  virtual Value eval(Context& ctx) const = 0;
  // Assignment targets override this; the parser only lets those through.
  virtual void store(Context& ctx, const Value& value) const;
  // The value of a literal, which operators may read in place instead of
  // copying it; nullptr for everything else.
  virtual const Value* constant() const { return nullptr; }
};

using NodePtr = std::unique_ptr<Node>;

// Body of a code block (or of a whole text, with no parameters): evaluated
// in turn, the last value is the result.
struct BlockBody {
  int paramCount = 0;
  std::vector<NodePtr> nodes;
};

struct Program {
  std::string source;
  BlockBody body;
  int height = 1;  // of the syntax tree: how deep evaluating it recurses
};

// Evaluations started from inside another one (code blocks, macros, texts a
// function evaluates) recurse on the stack; a text that reaches itself again
// (a block evaluating itself, "&S" with S holding "&S") would go on until the
// stack is exhausted. Each nested evaluation books the height of its tree
// against one budget per runtime for as long as it runs; past the budget the
// evaluation is refused and reported through the error hook instead.
class NestedEvaluation {
 public:
  NestedEvaluation(Runtime& rt, const Program& program);
  ~NestedEvaluation();
  NestedEvaluation(const NestedEvaluation&) = delete;
  NestedEvaluation& operator=(const NestedEvaluation&) = delete;

  bool refused() const { return cost_ == 0; }
  // Reports the refusal through the hook; the answer is the value to go on with.
  static Value report(Context& ctx);

 private:
  Runtime& rt_;
  int cost_ = 0;
};

// Passes a failure to the runtime's error hook with the expression text as
// the operation. Returns the value to go on with; sets *retry when the
// handler asked to try the operation again.
Value handleFailure(Context& ctx, const Failure& failure, bool* retry);

template <class F>
Value guarded(Context& ctx, F&& f) {
  for (;;) {
    try {
      return f();
    } catch (const Failure& failure) {
      bool retry = false;
      Value v = handleFailure(ctx, failure, &retry);
      if (!retry) return v;
    }
  }
}

// Runs f() as one nested evaluation of ctx.program: its height is booked
// against the budget while f runs. A refused evaluation does not run f; the
// refusal is reported through the hook and its answer is the result.
template <class F>
Value withinBudget(Context& ctx, F&& f) {
  NestedEvaluation nested(ctx.rt, *ctx.program);
  if (nested.refused()) return NestedEvaluation::report(ctx);
  return f();
}

// Evaluates the nodes of a body in turn within the budget; the last value is
// the result. Every evaluation of a whole text or block goes through here.
Value runBody(Context& ctx, const BlockBody& body);

// Stores into what ctx.program denotes (assign(), "&name := ..."); a list
// of expressions is no place to store into and is reported as a syntax error.
void storeThrough(Context& ctx, const Value& value);

}  // namespace storage::expr
