// Nodes that read and store through a name: block parameters, fields,
// variables, aliased fields, expressions run in another area, and macros.
// Each keeps the cache that makes its common case a few comparisons.
#pragma once

#include <string>

#include "storage/expr/node.h"

namespace storage::expr {

// A parameter of an enclosing code block: `depth` blocks out, slot `index`.
NodePtr localNode(int depth, int index);
// A bare name: a field of the selected area, else a variable.
NodePtr nameNode(std::string name);
// M->name: a variable only.
NodePtr memVarNode(std::string name);
// FIELD->name (alias empty: the selected area) and alias->name.
NodePtr fieldNode(std::string alias, std::string name);
// (expression)->name: the area is a number or an alias text known only when run.
NodePtr dynamicFieldNode(NodePtr alias, std::string name);
// alias->(expression): evaluated with that area selected for the moment.
NodePtr aliasEvalNode(std::string alias, NodePtr body);
// &name (text null) and &(text): compiled through the cache and run here.
NodePtr macroNode(std::string variable, NodePtr text);

}  // namespace storage::expr
