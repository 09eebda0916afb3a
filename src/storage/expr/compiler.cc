/*
 * Turns a parse tree into runtime nodes in one recursive pass. Compiler::node dispatches on each
 * tree node's kind to a node factory. A stack of parameter scopes, pushed and popped around each
 * block body, lets names resolve to local slots at compile time instead of at run time.
 * compileProgram parses the text, records its source and tree height, and compiles either each
 * element of a top-level list or the single root as the program's body.
 */
#include "storage/expr/compiler.h"

#include <cstdlib>

#include "storage/expr/name_nodes.h"
#include "storage/expr/operator_nodes.h"
#include "storage/expr/parser.h"
#include "storage/function_table.h"
#include "storage/variables.h"

namespace storage::expr {

namespace {

Value numberLiteral(const std::string& text) {
  double v = std::strtod(text.c_str(), nullptr);
  std::size_t point = text.find('.');
  // Example: "123.45" gives decimals 2, intDigits 3, width 0 (default). "12345678901.5" gives
  // intDigits 11 and decimals 1, so width is 11 + 1 + 1 = 13. ".5" gives intDigits 0 and decimals
  // 1.
  int decimals = point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
  int intDigits = static_cast<int>(point == std::string::npos ? text.size() : point);
  // Literals show with the default width unless their digits need more.
  int width = intDigits > 10 ? intDigits + (decimals > 0 ? decimals + 1 : 0) : 0;
  return Value::number(v, width, decimals);
}

class Compiler {
 public:
  NodePtr node(const AstNode& n) {
    switch (n.kind) {
      case NodeKind::Number:
        return constNode(numberLiteral(n.text));
      case NodeKind::String:
        return constNode(Value::character(n.text));
      case NodeKind::Logical:
        return constNode(Value::logical(n.op == Tok::True));
      case NodeKind::Nil:
        return constNode(Value());
      case NodeKind::Name:
        return name(n.text);
      case NodeKind::MemVar:
        return memVarNode(n.text);
      case NodeKind::FieldOnly:
        return fieldNode(std::string(), n.text);
      case NodeKind::AliasField:
        return fieldNode(n.text, n.text2);
      case NodeKind::AliasDynamic:
        return dynamicFieldNode(node(*n.kids[0]), n.text2);
      case NodeKind::AliasEval:
        return aliasEvalNode(n.text, node(*n.kids[0]));
      case NodeKind::Macro:
        return macroNode(n.text, nullptr);
      case NodeKind::MacroExpr:
        return macroNode(std::string(), node(*n.kids[0]));
      case NodeKind::Unary:
        // Unary plus compiles to its operand unchanged. Any other unary operator becomes a
        // negation.
        if (n.op == Tok::Plus) return node(*n.kids[0]);
        return negateNode(node(*n.kids[0]));
      case NodeKind::Not:
        return notNode(node(*n.kids[0]));
      case NodeKind::And:
        return logicNode(true, node(*n.kids[0]), node(*n.kids[1]));
      case NodeKind::Or:
        return logicNode(false, node(*n.kids[0]), node(*n.kids[1]));
      case NodeKind::Binary:
        return binaryNode(n.op, node(*n.kids[0]), node(*n.kids[1]));
      case NodeKind::Assign:
        return assignNode(node(*n.kids[0]), node(*n.kids[1]));
      case NodeKind::Call:
        return call(n);
      case NodeKind::Index:
        return indexNode(node(*n.kids[0]), node(*n.kids[1]));
      case NodeKind::ArrayLit:
        return arrayNode(nodes(n.kids));
      case NodeKind::Block:
        return block(n);
      case NodeKind::List:
        return listNode(nodes(n.kids));
    }
    // Reached only for a kind the switch does not list.
    throw SyntaxFailure{"unknown construct", n.pos};
  }

 private:
  std::vector<NodePtr> nodes(const std::vector<AstPtr>& kids) {
    std::vector<NodePtr> out;
    for (const auto& k : kids) out.push_back(node(*k));
    return out;
  }

  NodePtr name(const std::string& text) {
    std::string k = Variables::normalize(text);
    // Block parameters hide fields and variables of the same name.
    for (std::size_t d = 0; d < scopes_.size(); ++d) {
      // Scopes are searched innermost first, so d is how many frames outward the parameter lives.
      // LocalNode walks that many parent links at run time.
      const auto& scope = scopes_[scopes_.size() - 1 - d];
      for (std::size_t i = 0; i < scope.size(); ++i)
        if (scope[i] == k) return localNode(static_cast<int>(d), static_cast<int>(i));
    }
    return nameNode(text);
  }

  NodePtr call(const AstNode& n) {
    std::string k = FunctionTable::normalize(n.text);
    // IIF and IF become a dedicated node rather than a function call. They need exactly three
    // arguments with a condition present; an absent branch stays a null node.
    if (k == "IIF" || k == "IF") {
      if (n.kids.size() != 3 || !n.kids[0]) throw SyntaxFailure{"IIF needs a condition and two values", n.pos};
      auto opt = [&](const AstPtr& p) { return p ? node(*p) : NodePtr(); };
      return iifNode(node(*n.kids[0]), opt(n.kids[1]), opt(n.kids[2]));
    }
    std::vector<NodePtr> args;
    // An absent argument in the tree stays a null node in the call's argument list.
    for (const auto& k2 : n.kids) args.push_back(k2 ? node(*k2) : NodePtr());
    return callNode(n.text, std::move(args));
  }

  NodePtr block(const AstNode& n) {
    BlockBody body;
    body.paramCount = static_cast<int>(n.params.size());
    // A scope is pushed only when the block has parameters, matching CodeBlock::eval, which adds a
    // frame only then. Pushing an empty scope would shift every outer depth by one.
    if (body.paramCount > 0) {
      std::vector<std::string> scope;
      for (const auto& p : n.params) scope.push_back(Variables::normalize(p));
      scopes_.push_back(std::move(scope));
    }
    body.nodes = nodes(n.kids);
    // Popped after the body, so expressions after the block do not see its parameters.
    if (body.paramCount > 0) scopes_.pop_back();
    return blockNode(std::move(body));
  }

  std::vector<std::vector<std::string>> scopes_;
};

}  // namespace

std::shared_ptr<const Program> compileProgram(std::string_view source) {
  AstPtr tree = parse(source);
  auto program = std::make_shared<Program>();
  program->source = std::string(source);
  program->height = tree->height;
  Compiler compiler;
  // A top-level comma list becomes separate body nodes rather than one list node.
  if (tree->kind == NodeKind::List) {
    for (const auto& k : tree->kids) program->body.nodes.push_back(compiler.node(*k));
  } else {
    program->body.nodes.push_back(compiler.node(*tree));
  }
  return program;
}

}  // namespace storage::expr
