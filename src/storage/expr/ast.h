// The syntax tree the parser builds and the compiler turns into executable
// nodes. Plain data; nothing here evaluates.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "storage/expr/token.h"

namespace storage::expr {

enum class NodeKind {
  Number,   // text: literal as written
  String,   // text: contents
  Logical,  // op: Tok::True / Tok::False
  Nil,
  Name,          // text: name as written (local, field or variable)
  MemVar,        // M->name: text
  FieldOnly,     // FIELD->name: text
  AliasField,    // alias->name: text alias, text2 field
  AliasDynamic,  // (expr)->name: kids[0] alias or area number, text2 field
  AliasEval,     // alias->(list): text alias, kids[0] the list
  Macro,         // &name: text the variable holding the text
  MacroExpr,     // &(expr): kids[0]
  Unary,         // op: Minus / Plus; kids[0]
  Not,           // kids[0]
  Binary,        // op; kids[0], kids[1]
  And,
  Or,
  Assign,    // kids[0] target, kids[1] value
  Call,      // text: function name; kids: arguments (nullptr for an empty argument)
  Index,     // kids[0] array, kids[1] index
  ArrayLit,  // kids: elements
  Block,     // params; kids: the body list
  List,      // (a, b, c): kids
};

struct AstNode {
  NodeKind kind;
  Tok op = Tok::End;
  std::string text;
  std::string text2;
  std::vector<std::unique_ptr<AstNode>> kids;
  std::vector<std::string> params;
  int pos = 0;
  int height = 1;  // levels of the tree from here down (1: no children)

  explicit AstNode(NodeKind k, int p = 0) : kind(k), pos(p) {}
};

using AstPtr = std::unique_ptr<AstNode>;

// The parser refuses trees higher than this; everything that walks a tree
// recursively relies on it.
inline constexpr int kMaxTreeHeight = 256;

}  // namespace storage::expr
