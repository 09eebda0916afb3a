/*
 * Builds the expression tree's literal, operator, call, index, array, block and list nodes, and
 * holds the factories the parser calls. A node evaluates its operands first, tries an inline path
 * for the common types, and otherwise calls the operator function inside guarded, so a Failure
 * goes to the error hook and the hook's answer becomes the value. Literal operands are remembered
 * by the pointer constant() gives and read in place. binaryNode folds a chain of + into one
 * SumNode, and CallNode caches its function lookup against the table and its generation.
 */
#include "storage/expr/operator_nodes.h"

#include <algorithm>
#include <new>

#include "storage/expr/builtin_args.h"
#include "storage/expr/code_block.h"
#include "storage/expr/operators.h"
#include "storage/runtime.h"

namespace storage::expr {

namespace {

// Raises the argument error with the given sub-code when v is not logical. Every caller runs it
// inside guarded, so the hook decides what takes its place.
bool truth(const Value& v, const char* what) {
  if (!v.isLogical()) argumentError(what, 1066);
  return v.logicalValue();
}

class ConstNode final : public Node {
 public:
  explicit ConstNode(Value v) : value_(std::move(v)) {}
  Value eval(Context&) const override { return value_; }
  // The pointer lives as long as the node, which is what lets SumNode and CompareNode keep it and
  // skip evaluating the literal.
  const Value* constant() const override { return &value_; }

 private:
  Value value_;
};

class NegateNode final : public Node {
 public:
  explicit NegateNode(NodePtr a) : a_(std::move(a)) {}
  Value eval(Context& ctx) const override {
    // The operand is evaluated outside guarded, so a retry asked for by the hook repeats only the
    // negation and not the operand's side effects.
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
    // A logical operand is flipped directly, without going through the guarded path.
    if (v.isLogical()) return Value::logical(!v.logicalValue());
    return guarded(ctx, [&] { return Value::logical(!truth(v, ".NOT.")); });
  }

 private:
  NodePtr a_;
};

// The common case of an arithmetic operator on two numbers, worked out
// inline with the same result the operator's function gives; false leaves
// the case to that function.
using NumberShortcut = bool (*)(const Number&, const Number&, Number*);

// Numbers without a fixed width: no width arithmetic for a sum or difference.
bool freeSum(const Number& a, const Number& b, Number* out) {
  // A fixed-width operand needs the width growth that add and subtract work out, so it is left to
  // them. Example: 1.5 (1 decimal) plus 2.25 (2 decimals) gives 3.75 with width 0 and 2 decimals.
  if (a.width != 0 || b.width != 0) return false;
  *out = {a.value + b.value, 0, std::max(a.decimals, b.decimals)};
  return true;
}
bool freeDifference(const Number& a, const Number& b, Number* out) {
  if (a.width != 0 || b.width != 0) return false;
  *out = {a.value - b.value, 0, std::max(a.decimals, b.decimals)};
  return true;
}
// Decimals add up but stop at 9, as multiply does: 4 and 7 decimals give 9.
bool product(const Number& a, const Number& b, Number* out) {
  *out = {a.value * b.value, 0, std::min(a.decimals + b.decimals, 9)};
  return true;
}
// The result keeps at least kDivisionDecimals decimals, as divide does.
bool quotient(const Number& a, const Number& b, Number* out) {
  if (b.value == 0.0) return false;  // the zero divisor is reported there
  *out = {a.value / b.value, 0, std::max({a.decimals, b.decimals, kDivisionDecimals})};
  return true;
}

// Op is the complete operator and reports every mismatch; Shortcut, when given, may answer for two
// numbers inline with a width-0 result.
template <Value (*Op)(const Value&, const Value&), NumberShortcut Shortcut = nullptr>
class ArithNode final : public Node {
 public:
  ArithNode(NodePtr a, NodePtr b) : a_(std::move(a)), b_(std::move(b)) {}
  Value eval(Context& ctx) const override {
    Value l = a_->eval(ctx);
    Value r = b_->eval(ctx);
    // Modulo and power have no shortcut, so for them this branch is compiled away.
    if constexpr (Shortcut != nullptr) {
      Number n;
      if (l.isNumeric() && r.isNumeric() && Shortcut(l.numeric(), r.numeric(), &n))
        return Value::number(n.value, n.width, n.decimals);
    }
    // Operands were evaluated above, so a retry runs only Op again.
    return guarded(ctx, [&] { return Op(l, r); });
  }

 private:
  NodePtr a_, b_;
};

// A run of "+" (a + b + c ...), the shape of text joins: the running result
// is kept in one value and each text joined into its own buffer, instead of
// a new value at every step. Operands are evaluated and added left to right
// exactly as the nested operators would be.
class SumNode final : public Node {
 public:
  SumNode(NodePtr a, NodePtr b) {
    operands_.push_back(std::move(a));
    append(std::move(b));
  }
  void append(NodePtr next) {
    // Each literals_ entry belongs to the operand after it, and is nullptr when that operand is
    // not a literal.
    literals_.push_back(next->constant());
    operands_.push_back(std::move(next));
  }
  Value eval(Context& ctx) const override {
    // For "a" + "b" + "c" the sum starts as "a" and each later text is appended to that same
    // string.
    Value sum = operands_[0]->eval(ctx);
    for (std::size_t i = 1; i < operands_.size(); ++i) {
      if (const Value* literal = literals_[i - 1]) {
        addInto(ctx, sum, *literal);
      } else {
        Value r = operands_[i]->eval(ctx);
        addInto(ctx, sum, r);
      }
    }
    return sum;
  }

 private:
  static void addInto(Context& ctx, Value& sum, const Value& r) {
    // A join that would go over kMaxTextLength falls through to add, which reports the overflow.
    if (sum.isCharacter() && r.isCharacter()) {
      std::string& joined = sum.text();
      if (joined.size() + r.text().size() <= kMaxTextLength) {
        joined += r.text();
        return;
      }
    } else if (sum.isNumeric() && r.isNumeric()) {
      Number n;
      // Numbers with a fixed width also go to add, so their width grows as it would with nested +
      // nodes.
      if (freeSum(sum.numeric(), r.numeric(), &n)) {
        sum = Value::number(n.value, n.width, n.decimals);
        return;
      }
    }
    // Mixed types such as a date plus a number, and every rejected fast case, end here.
    sum = guarded(ctx, [&] { return add(sum, r); });
  }
  std::vector<NodePtr> operands_;
  std::vector<const Value*> literals_;  // of operands_[1...], when literals
};

class CompareNode final : public Node {
 public:
  CompareNode(Tok op, NodePtr a, NodePtr b)
      : op_(op), a_(std::move(a)), b_(std::move(b)), rightLiteral_(b_->constant()) {}
  Value eval(Context& ctx) const override {
    Value l = a_->eval(ctx);
    // A literal right operand is neither evaluated nor copied.
    if (rightLiteral_) return compareWith(ctx, l, *rightLiteral_);
    Value r = b_->eval(ctx);
    return compareWith(ctx, l, r);
  }

 private:
  Value compareWith(Context& ctx, const Value& l, const Value& r) const {
    // $ needs texts, so it never takes the numeric path. Other pairs go to compare, which also
    // applies the exact setting to texts.
    if (op_ != Tok::Contains && l.isNumeric() && r.isNumeric())
      return Value::logical(compareNumbers(op_, l.num(), r.num()));
    return guarded(ctx, [&] { return Value::logical(compare(op_, l, r, ctx.rt.settings)); });
  }
  Tok op_;
  NodePtr a_, b_;
  const Value* rightLiteral_;  // b_'s value when it is a literal
};

class LogicNode final : public Node {
 public:
  LogicNode(bool isAnd, NodePtr a, NodePtr b) : isAnd_(isAnd), a_(std::move(a)), b_(std::move(b)) {}
  Value eval(Context& ctx) const override {
    const char* name = isAnd_ ? ".AND." : ".OR.";
    Value l = a_->eval(ctx);
    if (!l.isLogical()) {
      l = guarded(ctx, [&] { return Value::logical(truth(l, name)); });
      // When the hook answers with something that is not logical, that value becomes the result
      // and the right operand is never run.
      if (!l.isLogical()) return l;  // the hook's substitute
    }
    // .AND. stops on false and .OR. on true. Example: with isAnd_ true and l false, false != true,
    // so false is returned.
    if (l.logicalValue() != isAnd_) return l;
    Value r = b_->eval(ctx);
    // The left operand did not decide, so the right operand's truth is the result.
    if (r.isLogical()) return r;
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
    // The value is worked out before the store, and it is returned so the assignment can itself be
    // an operand.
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
    if (!c.isLogical()) {
      c = guarded(ctx, [&] { return Value::logical(truth(c, "IIF")); });
      // A substitute from the hook that is not logical is returned as the result, and neither
      // branch runs.
      if (!c.isLogical()) return c;  // the hook's substitute
    }
    const NodePtr& chosen = c.logicalValue() ? a_ : b_;
    return chosen ? chosen->eval(ctx) : Value();
  }

 private:
  NodePtr c_, a_, b_;
};

// The argument values of one call: on the stack for the usual few, only
// as many constructed as the call has.
class Arguments {
 public:
  // Past eight values the vector reserves room for all of them up front, so push_back never
  // reallocates and values_ keeps pointing at its data.
  explicit Arguments(std::size_t count) {
    if (count > kInline) {
      heap_.reserve(count);
      values_ = heap_.data();
    }
  }
  ~Arguments() {
    // Only the inline values were built by hand, so only they are destroyed by hand; heap_
    // destroys its own.
    if (values_ == inline_())
      for (std::size_t i = 0; i < size_; ++i) values_[i].~Value();
  }
  Arguments(const Arguments&) = delete;
  Arguments& operator=(const Arguments&) = delete;

  // REQUIRES: fewer than `count` pushed so far.
  void push(Value v) {
    // The inline storage is raw bytes, so each value is built there in place.
    if (values_ == inline_())
      new (&values_[size_]) Value(std::move(v));
    else
      heap_.push_back(std::move(v));
    ++size_;
  }
  Args args() const { return Args(values_, size_); }

 private:
  static constexpr std::size_t kInline = 8;
  Value* inline_() { return reinterpret_cast<Value*>(storage_); }
  // Raw bytes rather than Value[8], so only as many values are constructed as are pushed.
  alignas(Value) unsigned char storage_[kInline * sizeof(Value)];
  std::vector<Value> heap_;
  Value* values_ = inline_();
  std::size_t size_ = 0;
};

class CallNode final : public Node {
 public:
  CallNode(std::string name, std::vector<NodePtr> args) : name_(std::move(name)), args_(std::move(args)) {}
  Value eval(Context& ctx) const override {
    // Arguments are evaluated before the lookup and outside guarded, so a retry repeats only the
    // lookup and the call.
    Arguments argv(args_.size());
    for (const auto& arg : args_) argv.push(arg ? arg->eval(ctx) : Value());
    return guarded(ctx, [&]() -> Value {
      const FunctionEntry& f = function(ctx.rt.functions);
      int n = static_cast<int>(args_.size());
      // The count is checked against the entry on every call, because the entry can change
      // whenever the table does.
      if (n < f.minArgs || n > f.maxArgs) fail(GenCode::Arg, sub::kArgCount, "Wrong number of arguments", f.name);
      return f.function(ctx.rt, argv.args());
    });
  }

 private:
  const FunctionEntry& function(const FunctionTable& table) const {
    // The cache is refreshed when it is empty, when the table's generation has moved on, or when
    // the table is a different one. A name that is not found leaves entry_ null, so it is looked
    // up again on the next call.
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
  // These are mutable because eval is const while one node is shared by every evaluation of its
  // text.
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
    // The element is returned as a copy of the value stored there.
    return guarded(ctx, [&]() -> Value { return *element(a, i, sub::kArrayAccess); });
  }
  // The array and the index are evaluated again here, so their side effects happen once for the
  // store.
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
    // The negated test also rejects a NaN index. A fractional index is truncated: 2.7 into a
    // three-element array passes the test and reads arr[1].
    if (!(n >= 1 && n <= static_cast<double>(arr.size()))) fail(GenCode::Bound, subCode, "Bound error", "array access");
    return &arr[static_cast<std::size_t>(n) - 1];
  }
  NodePtr array_, index_;
};

class ArrayNode final : public Node {
 public:
  explicit ArrayNode(std::vector<NodePtr> items) : items_(std::move(items)) {}
  Value eval(Context& ctx) const override {
    // A new array is made on each evaluation, so two evaluations of the same literal never share
    // one.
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
    // The block captures the current env, so its body can read the parameters of the blocks around
    // it, and it refers to body_ by address instead of copying it.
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
    // An empty list gives NIL.
    for (const auto& n : items_) v = n->eval(ctx);
    return v;
  }

 private:
  std::vector<NodePtr> items_;
};

}  // namespace

NodePtr constNode(Value value) { return std::make_unique<ConstNode>(std::move(value)); }
NodePtr negateNode(NodePtr operand) { return std::make_unique<NegateNode>(std::move(operand)); }
NodePtr notNode(NodePtr operand) { return std::make_unique<NotNode>(std::move(operand)); }

NodePtr binaryNode(Tok op, NodePtr a, NodePtr b) {
  switch (op) {
    case Tok::Plus:
      // When the left operand is already a run of +, the right operand joins it, so (a + b) + c
      // becomes one node with three operands. a + (b + c) keeps its own inner node, which keeps
      // the order of evaluation unchanged.
      if (auto* run = dynamic_cast<SumNode*>(a.get())) {
        run->append(std::move(b));
        return a;
      }
      return std::make_unique<SumNode>(std::move(a), std::move(b));
    case Tok::Minus:
      return std::make_unique<ArithNode<subtract, freeDifference>>(std::move(a), std::move(b));
    case Tok::Star:
      return std::make_unique<ArithNode<multiply, product>>(std::move(a), std::move(b));
    case Tok::Slash:
      return std::make_unique<ArithNode<divide, quotient>>(std::move(a), std::move(b));
    case Tok::Percent:
      return std::make_unique<ArithNode<modulo>>(std::move(a), std::move(b));
    case Tok::Power:
      return std::make_unique<ArithNode<power>>(std::move(a), std::move(b));
    // Every other operator token reaching here is a comparison, $ included.
    default:
      return std::make_unique<CompareNode>(op, std::move(a), std::move(b));
  }
}
NodePtr logicNode(bool isAnd, NodePtr a, NodePtr b) {
  return std::make_unique<LogicNode>(isAnd, std::move(a), std::move(b));
}
NodePtr assignNode(NodePtr target, NodePtr value) {
  return std::make_unique<AssignNode>(std::move(target), std::move(value));
}
NodePtr iifNode(NodePtr c, NodePtr a, NodePtr b) {
  return std::make_unique<IifNode>(std::move(c), std::move(a), std::move(b));
}
NodePtr callNode(std::string name, std::vector<NodePtr> args) {
  return std::make_unique<CallNode>(std::move(name), std::move(args));
}
NodePtr indexNode(NodePtr array, NodePtr index) {
  return std::make_unique<IndexNode>(std::move(array), std::move(index));
}
NodePtr arrayNode(std::vector<NodePtr> items) { return std::make_unique<ArrayNode>(std::move(items)); }
NodePtr blockNode(BlockBody body) { return std::make_unique<BlockNode>(std::move(body)); }
NodePtr listNode(std::vector<NodePtr> items) { return std::make_unique<ListNode>(std::move(items)); }

}  // namespace storage::expr
