// A compiled expression with parameters, callable later: what `{|x| ...}`
// literals, FIELDBLOCK() and compile() give.
#pragma once

#include <memory>
#include <string>

#include "storage/function_table.h"
#include "storage/value.h"

namespace storage {

namespace expr {
struct Program;
struct BlockBody;
struct Env;
}  // namespace expr

class CodeBlock {
 public:
  CodeBlock(std::shared_ptr<const expr::Program> program, const expr::BlockBody* body,
            std::shared_ptr<expr::Env> captured)
      : program_(std::move(program)), body_(body), captured_(std::move(captured)) {}

  // Missing arguments are NIL, extra ones are ignored.
  Value eval(Runtime& rt, Args args = {}) const;
  int paramCount() const;
  // The text the block was compiled from (for error reports).
  const std::string& text() const;

 private:
  std::shared_ptr<const expr::Program> program_;
  const expr::BlockBody* body_;
  std::shared_ptr<expr::Env> captured_;
};

}  // namespace storage
