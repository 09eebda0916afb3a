/*
 * Runs a compiled block body. A block with parameters gets a fresh frame of slots chained to its
 * captured frame, so nested blocks reach outer parameters by depth; a block without parameters
 * runs directly in the captured frame.
 */
#include "storage/expr/code_block.h"

#include "storage/expr/node.h"

namespace storage {

Value CodeBlock::eval(Runtime& rt, Args args) const {
  std::shared_ptr<expr::Env> env = captured_;
  if (body_->paramCount > 0) {
    env = std::make_shared<expr::Env>();
    env->slots.resize(static_cast<std::size_t>(body_->paramCount));
    for (std::size_t i = 0; i < env->slots.size() && i < args.size(); ++i) env->slots[i] = args[i];
    env->parent = captured_;
  }
  expr::Context ctx{rt, program_, std::move(env)};
  return expr::runBody(ctx, *body_);
}

int CodeBlock::paramCount() const { return body_->paramCount; }
const std::string& CodeBlock::text() const { return program_->source; }

}  // namespace storage
