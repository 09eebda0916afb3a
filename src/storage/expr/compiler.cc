#include "storage/expr/compiler.h"

#include <cstdlib>

#include "storage/codepage.h"
#include "storage/expr/builtin_args.h"
#include "storage/expr/code_block.h"
#include "storage/expr/compile_cache.h"
#include "storage/expr/operators.h"
#include "storage/expr/parser.h"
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
    case ErrorAnswer::Kind::Substitute: return answer.value;
    case ErrorAnswer::Kind::Default: break;
  }
  // The zero divisor's default answer is 0; other errors go on with NIL.
  return f.genCode == GenCode::ZeroDiv ? Value::number(0) : Value();
}

namespace {

std::string key(std::string_view name) { return Variables::normalize(name); }

[[noreturn]] void noVariable(const std::string& name) {
  fail(GenCode::NoVar, sub::kNoVariable, "Variable does not exist", name);
}

bool truth(const Value& v, const char* what) {
  if (!v.isLogical()) argumentError(what, 1066);
  return v.logicalValue();
}

// Field position of a name in an area's table, remembered per node: the
// common case is one pointer comparison and one short name comparison.
class FieldSlot {
 public:
  explicit FieldSlot(std::string key) : key_(std::move(key)) {}
  const std::string& key() const { return key_; }

  // 1-based position, 0 when the table has no such field.
  int find(WorkArea& area) const {
    const DbfTable* t = &area.table();
    const auto& fields = t->fields();
    if (t == table_ && pos_ > 0 && pos_ <= static_cast<int>(fields.size()) && fields[pos_ - 1].name == key_)
      return pos_;
    table_ = t;
    pos_ = 0;
    for (std::size_t i = 0; i < fields.size(); ++i)
      if (fields[i].name == key_) return pos_ = static_cast<int>(i) + 1;
    return 0;
  }

 private:
  std::string key_;
  mutable const DbfTable* table_ = nullptr;
  mutable int pos_ = 0;
};

// A variable slot remembered until variables are declared or frames change.
class VariableSlot {
 public:
  Value* find(Variables& vars, const std::string& key, bool publicOnly = false) const {
    if (generation_ != vars.generation() || owner_ != &vars) {
      slot_ = publicOnly ? vars.findPublicNormalized(key) : vars.findNormalized(key);
      generation_ = vars.generation();
      owner_ = &vars;
    }
    return slot_;
  }

 private:
  mutable Value* slot_ = nullptr;
  mutable std::uint64_t generation_ = 0;
  mutable const Variables* owner_ = nullptr;
};

class ConstNode final : public Node {
 public:
  explicit ConstNode(Value v) : value_(std::move(v)) {}
  Value eval(Context&) const override { return value_; }

 private:
  Value value_;
};

class LocalNode final : public Node {
 public:
  LocalNode(int depth, int index) : depth_(depth), index_(index) {}
  Value eval(Context& ctx) const override { return slot(ctx); }
  void store(Context& ctx, const Value& v) const override { slot(ctx) = v; }

 private:
  Value& slot(Context& ctx) const {
    Env* e = ctx.env.get();
    for (int d = 0; d < depth_; ++d) e = e->parent.get();
    return e->slots[static_cast<std::size_t>(index_)];
  }
  int depth_, index_;
};

// A bare name: a field of the selected area, else a variable.
class NameNode final : public Node {
 public:
  explicit NameNode(std::string name) : name_(std::move(name)), field_(key(name_)) {}
  Value eval(Context& ctx) const override {
    Value v;
    if (fetch(ctx, v)) return v;
    // A retry from the error hook looks the name up again.
    return guarded(ctx, [&]() -> Value {
      if (!fetch(ctx, v)) noVariable(name_);
      return v;
    });
  }
  void store(Context& ctx, const Value& value) const override {
    if (WorkArea* area = ctx.rt.workspace.current())
      if (int pos = field_.find(*area)) return area->put(pos, value);
    if (Value* v = var_.find(ctx.rt.variables, field_.key())) {
      *v = value;
      return;
    }
    ctx.rt.variables.set(field_.key(), value);
  }

 private:
  bool fetch(Context& ctx, Value& out) const {
    if (WorkArea* area = ctx.rt.workspace.current())
      if (int pos = field_.find(*area)) {
        out = area->get(pos);
        return true;
      }
    if (Value* v = var_.find(ctx.rt.variables, field_.key())) {
      out = *v;
      return true;
    }
    return false;
  }
  std::string name_;
  FieldSlot field_;
  VariableSlot var_;
};

// M->name: a variable only.
class MemVarNode final : public Node {
 public:
  explicit MemVarNode(std::string name) : name_(std::move(name)), key_(key(name_)) {}
  Value eval(Context& ctx) const override {
    if (Value* v = var_.find(ctx.rt.variables, key_)) return *v;
    return guarded(ctx, [&]() -> Value {
      Value* v = var_.find(ctx.rt.variables, key_);
      if (!v) noVariable(name_);
      return *v;
    });
  }
  void store(Context& ctx, const Value& value) const override {
    if (Value* v = var_.find(ctx.rt.variables, key_)) *v = value;
    else ctx.rt.variables.set(key_, value);
  }

 private:
  std::string name_, key_;
  VariableSlot var_;
};

WorkArea* areaByAlias(Workspace& ws, const std::string& alias, int& cached) {
  WorkArea* a = ws.area(cached);
  if (a && a->alias() == alias) return a;
  cached = ws.areaOf(alias);
  return ws.area(cached);
}

[[noreturn]] void noAlias(const std::string& alias) {
  fail(GenCode::NoAlias, sub::kNoAlias, "Alias does not exist", alias);
}

// Field of a given area (FIELD->name: the selected one; alias->name).
class FieldNode final : public Node {
 public:
  FieldNode(std::string alias, std::string name) : alias_(key(alias)), name_(std::move(name)), field_(key(name_)) {}
  Value eval(Context& ctx) const override {
    return guarded(ctx, [&]() -> Value {
      WorkArea& area = resolve(ctx);
      return area.get(position(area));
    });
  }
  void store(Context& ctx, const Value& value) const override {
    guarded(ctx, [&]() -> Value {
      WorkArea& area = resolve(ctx);
      area.put(position(area), value);
      return {};
    });
  }

 private:
  WorkArea& resolve(Context& ctx) const {
    Workspace& ws = ctx.rt.workspace;
    WorkArea* area = alias_.empty() ? ws.current() : areaByAlias(ws, alias_, cachedArea_);
    if (!area) alias_.empty() ? noVariable(name_) : noAlias(alias_);
    return *area;
  }
  int position(WorkArea& area) const {
    int pos = field_.find(area);
    if (pos == 0) noVariable(alias_.empty() ? name_ : alias_ + "->" + name_);
    return pos;
  }
  std::string alias_, name_;
  FieldSlot field_;
  mutable int cachedArea_ = 0;
};

// Area chosen by a value: a number is an area, a text an alias.
WorkArea* areaOfValue(Workspace& ws, const Value& v) {
  if (v.isNumeric()) return ws.area(toInt(v.num()));
  if (v.isCharacter()) return ws.byAlias(v.text());
  argumentError("->");
}

class DynamicFieldNode final : public Node {
 public:
  DynamicFieldNode(NodePtr alias, std::string name) : alias_(std::move(alias)), name_(std::move(name)), field_(key(name_)) {}
  Value eval(Context& ctx) const override {
    Value a = alias_->eval(ctx);
    return guarded(ctx, [&]() -> Value {
      WorkArea& area = resolve(ctx, a);
      return area.get(position(area));
    });
  }
  void store(Context& ctx, const Value& value) const override {
    Value a = alias_->eval(ctx);
    guarded(ctx, [&]() -> Value {
      WorkArea& area = resolve(ctx, a);
      area.put(position(area), value);
      return {};
    });
  }

 private:
  WorkArea& resolve(Context& ctx, const Value& a) const {
    WorkArea* area = areaOfValue(ctx.rt.workspace, a);
    if (!area) noAlias(a.isCharacter() ? a.text() : std::string("area"));
    return *area;
  }
  int position(WorkArea& area) const {
    int pos = field_.find(area);
    if (pos == 0) noVariable(name_);
    return pos;
  }
  NodePtr alias_;
  std::string name_;
  FieldSlot field_;
};

// alias->(expression): evaluated with that area selected for the moment.
class AliasEvalNode final : public Node {
 public:
  AliasEvalNode(std::string alias, NodePtr body) : alias_(key(alias)), body_(std::move(body)) {}
  Value eval(Context& ctx) const override {
    Workspace& ws = ctx.rt.workspace;
    if (!areaByAlias(ws, alias_, cachedArea_)) {
      Value found = guarded(ctx, [&]() -> Value {
        if (!areaByAlias(ws, alias_, cachedArea_)) noAlias(alias_);
        return Value::logical(true);
      });
      if (!found.isLogical()) return found;  // the hook's substitute
    }
    Workspace::SelectGuard guard(ws, cachedArea_);
    return body_->eval(ctx);
  }

 private:
  std::string alias_;
  NodePtr body_;
  mutable int cachedArea_ = 0;
};

// &name and &(text): the text is compiled (once, through the cache) and
// evaluated or assigned in the current context.
class MacroNode final : public Node {
 public:
  MacroNode(std::string variable, NodePtr text) : variable_(std::move(variable)), text_(std::move(text)) {}
  Value eval(Context& ctx) const override {
    Value source = sourceText(ctx);
    if (!source.isCharacter()) return {};
    std::shared_ptr<const Program> program = compiled(ctx, source.text());
    if (!program) return {};
    Context inner{ctx.rt, program, nullptr};
    NestedEvaluation nested(ctx.rt, *program);
    if (nested.refused()) return NestedEvaluation::report(inner);
    Value result;
    for (const auto& n : program->body.nodes) result = n->eval(inner);
    return result;
  }
  void store(Context& ctx, const Value& value) const override {
    Value source = sourceText(ctx);
    if (!source.isCharacter()) return;
    std::shared_ptr<const Program> program = compiled(ctx, source.text());
    if (!program) return;
    Context inner{ctx.rt, program, nullptr};
    NestedEvaluation nested(ctx.rt, *program);
    if (nested.refused()) {
      NestedEvaluation::report(inner);
      return;
    }
    if (program->body.nodes.size() != 1) {
      guarded(inner, [&]() -> Value { fail(GenCode::Syntax, sub::kSyntax, "Syntax error", "assignment to a list"); });
      return;
    }
    program->body.nodes.front()->store(inner, value);
  }

 private:
  Value sourceText(Context& ctx) const {
    Value v;
    if (text_) {
      v = text_->eval(ctx);
    } else {
      v = guarded(ctx, [&]() -> Value {
        Value* slot = ctx.rt.variables.find(variable_);
        if (!slot) noVariable(variable_);
        return *slot;
      });
    }
    if (!v.isCharacter()) return guarded(ctx, [&]() -> Value { argumentError("&", 1065); });
    return v;
  }
  std::shared_ptr<const Program> compiled(Context& ctx, const std::string& text) const {
    try {
      return ctx.rt.compileCache->get(text);
    } catch (const SyntaxFailure& e) {
      Program failed;
      failed.source = text;
      auto holder = std::make_shared<const Program>(std::move(failed));
      Context inner{ctx.rt, holder, nullptr};
      guarded(inner, [&]() -> Value { fail(GenCode::Syntax, sub::kSyntax, "Syntax error", e.message); });
      return nullptr;
    }
  }
  std::string variable_;
  NodePtr text_;
};

class NegateNode final : public Node {
 public:
  explicit NegateNode(NodePtr a) : a_(std::move(a)) {}
  Value eval(Context& ctx) const override {
    Value v = a_->eval(ctx);
    return guarded(ctx, [&] { return negate(v); });
  }

 private:
  NodePtr a_;
};

class NotNode final : public Node {
 public:
  explicit NotNode(NodePtr a) : a_(std::move(a)) {}
  Value eval(Context& ctx) const override {
    Value v = a_->eval(ctx);
    return guarded(ctx, [&] { return Value::logical(!truth(v, ".NOT.")); });
  }

 private:
  NodePtr a_;
};

template <Value (*Op)(const Value&, const Value&)>
class ArithNode final : public Node {
 public:
  ArithNode(NodePtr a, NodePtr b) : a_(std::move(a)), b_(std::move(b)) {}
  Value eval(Context& ctx) const override {
    Value l = a_->eval(ctx);
    Value r = b_->eval(ctx);
    return guarded(ctx, [&] { return Op(l, r); });
  }

 private:
  NodePtr a_, b_;
};

class CompareNode final : public Node {
 public:
  CompareNode(Tok op, NodePtr a, NodePtr b) : op_(op), a_(std::move(a)), b_(std::move(b)) {}
  Value eval(Context& ctx) const override {
    Value l = a_->eval(ctx);
    Value r = b_->eval(ctx);
    return guarded(ctx, [&] { return Value::logical(compare(op_, l, r, ctx.rt.settings)); });
  }

 private:
  Tok op_;
  NodePtr a_, b_;
};

// .AND. / .OR.: the right operand only when the left one does not decide.
class LogicNode final : public Node {
 public:
  LogicNode(bool isAnd, NodePtr a, NodePtr b) : isAnd_(isAnd), a_(std::move(a)), b_(std::move(b)) {}
  Value eval(Context& ctx) const override {
    const char* name = isAnd_ ? ".AND." : ".OR.";
    Value l = a_->eval(ctx);
    Value lb = guarded(ctx, [&] { return Value::logical(truth(l, name)); });
    if (!lb.isLogical()) return lb;
    if (lb.logicalValue() != isAnd_) return lb;
    Value r = b_->eval(ctx);
    return guarded(ctx, [&] { return Value::logical(truth(r, name)); });
  }

 private:
  bool isAnd_;
  NodePtr a_, b_;
};

class AssignNode final : public Node {
 public:
  AssignNode(NodePtr target, NodePtr value) : target_(std::move(target)), value_(std::move(value)) {}
  Value eval(Context& ctx) const override {
    Value v = value_->eval(ctx);
    target_->store(ctx, v);
    return v;
  }

 private:
  NodePtr target_, value_;
};

class IifNode final : public Node {
 public:
  IifNode(NodePtr c, NodePtr a, NodePtr b) : c_(std::move(c)), a_(std::move(a)), b_(std::move(b)) {}
  Value eval(Context& ctx) const override {
    Value c = c_->eval(ctx);
    Value cb = guarded(ctx, [&] { return Value::logical(truth(c, "IIF")); });
    if (!cb.isLogical()) return cb;
    const NodePtr& chosen = cb.logicalValue() ? a_ : b_;
    return chosen ? chosen->eval(ctx) : Value();
  }

 private:
  NodePtr c_, a_, b_;
};

class CallNode final : public Node {
 public:
  CallNode(std::string name, std::vector<NodePtr> args) : name_(std::move(name)), args_(std::move(args)) {}
  Value eval(Context& ctx) const override {
    constexpr std::size_t kInline = 8;
    Value inlineArgs[kInline];
    std::vector<Value> heapArgs;
    Value* argv = inlineArgs;
    if (args_.size() > kInline) {
      heapArgs.resize(args_.size());
      argv = heapArgs.data();
    }
    for (std::size_t i = 0; i < args_.size(); ++i) argv[i] = args_[i] ? args_[i]->eval(ctx) : Value();
    return guarded(ctx, [&]() -> Value {
      const FunctionEntry& f = function(ctx.rt.functions);
      int n = static_cast<int>(args_.size());
      if (n < f.minArgs || n > f.maxArgs)
        fail(GenCode::Arg, sub::kArgCount, "Wrong number of arguments", f.name);
      return f.function(ctx.rt, Args(argv, args_.size()));
    });
  }

 private:
  const FunctionEntry& function(const FunctionTable& table) const {
    if (!entry_ || generation_ != table.generation() || table_ != &table) {
      entry_ = table.find(name_);
      generation_ = table.generation();
      table_ = &table;
    }
    if (!entry_) fail(GenCode::NoFunc, sub::kUndefinedFunction, "Undefined function", name_);
    return *entry_;
  }
  std::string name_;
  std::vector<NodePtr> args_;
  mutable const FunctionEntry* entry_ = nullptr;
  mutable std::uint64_t generation_ = 0;
  mutable const FunctionTable* table_ = nullptr;
};

class IndexNode final : public Node {
 public:
  IndexNode(NodePtr array, NodePtr index) : array_(std::move(array)), index_(std::move(index)) {}
  Value eval(Context& ctx) const override {
    Value a = array_->eval(ctx);
    Value i = index_->eval(ctx);
    return guarded(ctx, [&]() -> Value { return *element(a, i, sub::kArrayAccess); });
  }
  void store(Context& ctx, const Value& value) const override {
    Value a = array_->eval(ctx);
    Value i = index_->eval(ctx);
    guarded(ctx, [&]() -> Value {
      *element(a, i, sub::kArrayAssign) = value;
      return {};
    });
  }

 private:
  static Value* element(const Value& a, const Value& i, int subCode) {
    if (!a.isArray() || !i.isNumeric()) fail(GenCode::Bound, subCode, "Bound error", "array access");
    Array& arr = *a.arrayValue();
    double n = i.num();
    if (!(n >= 1 && n <= static_cast<double>(arr.size()))) fail(GenCode::Bound, subCode, "Bound error", "array access");
    return &arr[static_cast<std::size_t>(n) - 1];
  }
  NodePtr array_, index_;
};

class ArrayNode final : public Node {
 public:
  explicit ArrayNode(std::vector<NodePtr> items) : items_(std::move(items)) {}
  Value eval(Context& ctx) const override {
    auto arr = std::make_shared<Array>();
    arr->reserve(items_.size());
    for (const auto& n : items_) arr->push_back(n->eval(ctx));
    return Value::array(std::move(arr));
  }

 private:
  std::vector<NodePtr> items_;
};

class BlockNode final : public Node {
 public:
  explicit BlockNode(BlockBody body) : body_(std::move(body)) {}
  Value eval(Context& ctx) const override {
    return Value::block(std::make_shared<CodeBlock>(ctx.program, &body_, ctx.env));
  }

 private:
  BlockBody body_;
};

class ListNode final : public Node {
 public:
  explicit ListNode(std::vector<NodePtr> items) : items_(std::move(items)) {}
  Value eval(Context& ctx) const override {
    Value v;
    for (const auto& n : items_) v = n->eval(ctx);
    return v;
  }

 private:
  std::vector<NodePtr> items_;
};

Value numberLiteral(const std::string& text) {
  double v = std::strtod(text.c_str(), nullptr);
  std::size_t point = text.find('.');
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
      case NodeKind::Number: return std::make_unique<ConstNode>(numberLiteral(n.text));
      case NodeKind::String: return std::make_unique<ConstNode>(Value::character(n.text));
      case NodeKind::Logical: return std::make_unique<ConstNode>(Value::logical(n.op == Tok::True));
      case NodeKind::Nil: return std::make_unique<ConstNode>(Value());
      case NodeKind::Name: return name(n.text);
      case NodeKind::MemVar: return std::make_unique<MemVarNode>(n.text);
      case NodeKind::FieldOnly: return std::make_unique<FieldNode>(std::string(), n.text);
      case NodeKind::AliasField: return std::make_unique<FieldNode>(n.text, n.text2);
      case NodeKind::AliasDynamic: return std::make_unique<DynamicFieldNode>(node(*n.kids[0]), n.text2);
      case NodeKind::AliasEval: return std::make_unique<AliasEvalNode>(n.text, node(*n.kids[0]));
      case NodeKind::Macro: return std::make_unique<MacroNode>(n.text, nullptr);
      case NodeKind::MacroExpr: return std::make_unique<MacroNode>(std::string(), node(*n.kids[0]));
      case NodeKind::Unary:
        if (n.op == Tok::Plus) return node(*n.kids[0]);
        return std::make_unique<NegateNode>(node(*n.kids[0]));
      case NodeKind::Not: return std::make_unique<NotNode>(node(*n.kids[0]));
      case NodeKind::And: return std::make_unique<LogicNode>(true, node(*n.kids[0]), node(*n.kids[1]));
      case NodeKind::Or: return std::make_unique<LogicNode>(false, node(*n.kids[0]), node(*n.kids[1]));
      case NodeKind::Binary: return binary(n);
      case NodeKind::Assign: return std::make_unique<AssignNode>(node(*n.kids[0]), node(*n.kids[1]));
      case NodeKind::Call: return call(n);
      case NodeKind::Index: return std::make_unique<IndexNode>(node(*n.kids[0]), node(*n.kids[1]));
      case NodeKind::ArrayLit: return std::make_unique<ArrayNode>(nodes(n.kids));
      case NodeKind::Block: return block(n);
      case NodeKind::List: return std::make_unique<ListNode>(nodes(n.kids));
    }
    throw SyntaxFailure{"unknown construct", n.pos};
  }

 private:
  std::vector<NodePtr> nodes(const std::vector<AstPtr>& kids) {
    std::vector<NodePtr> out;
    for (const auto& k : kids) out.push_back(node(*k));
    return out;
  }

  NodePtr name(const std::string& text) {
    std::string k = key(text);
    // Block parameters hide fields and variables of the same name.
    for (std::size_t d = 0; d < scopes_.size(); ++d) {
      const auto& scope = scopes_[scopes_.size() - 1 - d];
      for (std::size_t i = 0; i < scope.size(); ++i)
        if (scope[i] == k) return std::make_unique<LocalNode>(static_cast<int>(d), static_cast<int>(i));
    }
    return std::make_unique<NameNode>(text);
  }

  NodePtr binary(const AstNode& n) {
    NodePtr a = node(*n.kids[0]);
    NodePtr b = node(*n.kids[1]);
    switch (n.op) {
      case Tok::Plus: return std::make_unique<ArithNode<add>>(std::move(a), std::move(b));
      case Tok::Minus: return std::make_unique<ArithNode<subtract>>(std::move(a), std::move(b));
      case Tok::Star: return std::make_unique<ArithNode<multiply>>(std::move(a), std::move(b));
      case Tok::Slash: return std::make_unique<ArithNode<divide>>(std::move(a), std::move(b));
      case Tok::Percent: return std::make_unique<ArithNode<modulo>>(std::move(a), std::move(b));
      case Tok::Power: return std::make_unique<ArithNode<power>>(std::move(a), std::move(b));
      default: return std::make_unique<CompareNode>(n.op, std::move(a), std::move(b));
    }
  }

  NodePtr call(const AstNode& n) {
    std::string k = FunctionTable::normalize(n.text);
    if (k == "IIF" || k == "IF") {
      if (n.kids.size() != 3 || !n.kids[0]) throw SyntaxFailure{"IIF needs a condition and two values", n.pos};
      auto opt = [&](const AstPtr& p) { return p ? node(*p) : NodePtr(); };
      return std::make_unique<IifNode>(node(*n.kids[0]), opt(n.kids[1]), opt(n.kids[2]));
    }
    std::vector<NodePtr> args;
    for (const auto& k2 : n.kids) args.push_back(k2 ? node(*k2) : NodePtr());
    return std::make_unique<CallNode>(n.text, std::move(args));
  }

  NodePtr block(const AstNode& n) {
    BlockBody body;
    body.paramCount = static_cast<int>(n.params.size());
    if (body.paramCount > 0) {
      std::vector<std::string> scope;
      for (const auto& p : n.params) scope.push_back(key(p));
      scopes_.push_back(std::move(scope));
    }
    body.nodes = nodes(n.kids);
    if (body.paramCount > 0) scopes_.pop_back();
    return std::make_unique<BlockNode>(std::move(body));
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
  if (tree->kind == NodeKind::List) {
    for (const auto& k : tree->kids) program->body.nodes.push_back(compiler.node(*k));
  } else {
    program->body.nodes.push_back(compiler.node(*tree));
  }
  return program;
}

const std::shared_ptr<const Program>& CompileCache::get(std::string_view source) {
  auto it = programs_.find(source);
  if (it != programs_.end()) return it->second;
  std::shared_ptr<const Program> program = compileProgram(source);
  if (programs_.size() >= kMaxPrograms) programs_.clear();
  return programs_.emplace(std::string(source), std::move(program)).first->second;
}

}  // namespace storage::expr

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
  expr::NestedEvaluation nested(rt, *program_);
  if (nested.refused()) return expr::NestedEvaluation::report(ctx);
  Value result;
  for (const auto& n : body_->nodes) result = n->eval(ctx);
  return result;
}

int CodeBlock::paramCount() const { return body_->paramCount; }
const std::string& CodeBlock::text() const { return program_->source; }

}  // namespace storage
