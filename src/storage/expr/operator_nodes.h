// Nodes for literals, operators, calls, arrays, lists and block literals.
#pragma once

#include <string>
#include <vector>

#include "storage/expr/node.h"
#include "storage/expr/token.h"

namespace storage::expr {

NodePtr constNode(Value value);
NodePtr negateNode(NodePtr operand);
NodePtr notNode(NodePtr operand);
// Arithmetic + - * / % ** and comparisons = == != < <= > >= $ (op from
// the lexer).
NodePtr binaryNode(Tok op, NodePtr left, NodePtr right);
// .AND. (isAnd) / .OR.: the right operand only when the left does not decide.
NodePtr logicNode(bool isAnd, NodePtr left, NodePtr right);
NodePtr assignNode(NodePtr target, NodePtr value);
// IIF(c, a, b): only the chosen branch runs; a missing branch gives NIL.
NodePtr iifNode(NodePtr condition, NodePtr whenTrue, NodePtr whenFalse);
// name(args): the function is looked up when called; a null argument is NIL.
NodePtr callNode(std::string name, std::vector<NodePtr> args);
NodePtr indexNode(NodePtr array, NodePtr index);
NodePtr arrayNode(std::vector<NodePtr> items);
NodePtr blockNode(BlockBody body);
// (a, b, c): each in turn, the last value is the result.
NodePtr listNode(std::vector<NodePtr> items);

}  // namespace storage::expr
