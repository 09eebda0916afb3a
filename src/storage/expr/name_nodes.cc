/*
 * Nodes that read and store names: block parameters, plain names that may be fields or variables,
 * M-> variables, alias->field, (expression)->field, alias->(expression) and macros. Nodes cache
 * their lookups. Field positions are kept by table serial, variable slots by the variable store's
 * generation, and alias areas by the last area number found, so repeated evaluation seldom
 * searches. A miss goes through guarded, so the error hook can substitute a value or ask for a
 * retry. The factory functions at the end build these nodes for the compiler.
 */
#include "storage/expr/name_nodes.h"

#include "storage/expr/builtin_args.h"
#include "storage/expr/compile_cache.h"
#include "storage/runtime.h"

namespace storage::expr {

namespace {

// Names are normalized once, at construction, so lookups compare keys directly.
std::string key(std::string_view name) { return Variables::normalize(name); }

[[noreturn]] void noVariable(const std::string& name) {
  fail(GenCode::NoVar, sub::kNoVariable, "Variable does not exist", name);
}

[[noreturn]] void noAlias(const std::string& alias) {
  fail(GenCode::NoAlias, sub::kNoAlias, "Alias does not exist", alias);
}

// Field position of a name in an area's table, remembered per node with the
// table's serial: the common case is one comparison.
class FieldSlot {
 public:
  explicit FieldSlot(std::string key) : key_(std::move(key)) {}
  const std::string& key() const { return key_; }

  // 1-based position, 0 when the table has no such field.
  int find(WorkArea& area) const {
    const DbfTable& t = area.table();
    // A hit needs only the serial comparison. A different table or a changed one has a different
    // serial and forces a search.
    if (t.serial() == serial_) return pos_;
    const auto& fields = t.fields();
    serial_ = t.serial();
    pos_ = 0;
    // Linear search on a miss. A name the table lacks is cached too, as position 0, until the
    // serial changes.
    for (std::size_t i = 0; i < fields.size(); ++i)
      if (fields[i].name == key_) return pos_ = static_cast<int>(i) + 1;
    return 0;
  }

 private:
  std::string key_;
  mutable std::uint64_t serial_ = 0;  // tables count from 1
  mutable int pos_ = 0;
};

// A variable slot remembered until variables are declared or frames change.
class VariableSlot {
 public:
  Value* find(Variables& vars, const std::string& key, bool publicOnly = false) const {
    // The slot is looked up again when the generation moves or a different variable store is
    // passed. A null result is cached as well, so a missing name is not searched again until the
    // generation changes.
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

class LocalNode final : public Node {
 public:
  LocalNode(int depth, int index) : depth_(depth), index_(index) {}
  Value eval(Context& ctx) const override { return slot(ctx); }
  void store(Context& ctx, const Value& v) const override { slot(ctx) = v; }

 private:
  Value& slot(Context& ctx) const {
    Env* e = ctx.env.get();
    // Walks depth_ parent links, one per enclosing block frame counted by the compiler's scopes,
    // then indexes that frame's slots.
    for (int d = 0; d < depth_; ++d) e = e->parent.get();
    return e->slots[static_cast<std::size_t>(index_)];
  }
  int depth_, index_;
};

class NameNode final : public Node {
 public:
  explicit NameNode(std::string name) : name_(std::move(name)), field_(key(name_)) {}
  Value eval(Context& ctx) const override {
    // A field of the selected area is checked before variables, so it hides a variable of the same
    // name.
    if (WorkArea* area = ctx.rt.workspace.current())
      if (int pos = field_.find(*area)) return area->get(pos);
    if (const Value* v = var_.find(ctx.rt.variables, field_.key())) return *v;
    // A retry from the error hook looks the name up again.
    return guarded(ctx, [&]() -> Value {
      Value v;
      if (!fetch(ctx, v)) noVariable(name_);
      return v;
    });
  }
  // Stores in the same order as reading: field, then existing variable. Otherwise it creates the
  // name through Variables::set.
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
  // Repeats the whole lookup, so a retry finds a variable or field that the hook has just created.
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

class MemVarNode final : public Node {
 public:
  explicit MemVarNode(std::string name) : name_(std::move(name)), key_(key(name_)) {}
  Value eval(Context& ctx) const override {
    // M-> never looks at fields, only at variables.
    if (Value* v = var_.find(ctx.rt.variables, key_)) return *v;
    return guarded(ctx, [&]() -> Value {
      Value* v = var_.find(ctx.rt.variables, key_);
      if (!v) noVariable(name_);
      return *v;
    });
  }
  void store(Context& ctx, const Value& value) const override {
    if (Value* v = var_.find(ctx.rt.variables, key_))
      *v = value;
    else
      ctx.rt.variables.set(key_, value);
  }

 private:
  std::string name_, key_;
  VariableSlot var_;
};

// Reuses the remembered area number while that area still carries the alias. Otherwise it searches
// by alias and remembers the new number in cached.
WorkArea* areaByAlias(Workspace& ws, const std::string& alias, int& cached) {
  WorkArea* a = ws.area(cached);
  if (a && a->alias() == alias) return a;
  cached = ws.areaOf(alias);
  return ws.area(cached);
}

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
    // Without an alias, no selected area is reported as a missing variable named after the field.
    // With an alias, it is a missing alias.
    if (!area) alias_.empty() ? noVariable(name_) : noAlias(alias_);
    return *area;
  }
  int position(WorkArea& area) const {
    int pos = field_.find(area);
    // The report names "alias->name" when an alias was given.
    if (pos == 0) noVariable(alias_.empty() ? name_ : alias_ + "->" + name_);
    return pos;
  }
  std::string alias_, name_;
  FieldSlot field_;
  mutable int cachedArea_ = 0;
};

// Area chosen by a value: a number is an area, a text an alias.
WorkArea* areaOfValue(Workspace& ws, const Value& v) {
  // A number selects an area by number and a text selects one by alias. Any other type is an
  // argument error on "->".
  if (v.isNumeric()) return ws.area(toInt(v.num()));
  if (v.isCharacter()) return ws.byAlias(v.text());
  argumentError("->");
}

class DynamicFieldNode final : public Node {
 public:
  DynamicFieldNode(NodePtr alias, std::string name)
      : alias_(std::move(alias)), name_(std::move(name)), field_(key(name_)) {}
  Value eval(Context& ctx) const override {
    // The alias expression runs once, outside guarded, so a retry does not evaluate it again.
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
    // A numeric area that does not exist is reported under the name "area".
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

class AliasEvalNode final : public Node {
 public:
  AliasEvalNode(std::string alias, NodePtr body) : alias_(key(alias)), body_(std::move(body)) {}
  Value eval(Context& ctx) const override {
    Workspace& ws = ctx.rt.workspace;
    // The guarded path runs only when the alias is missing, and yields true once the alias
    // resolves.
    if (!areaByAlias(ws, alias_, cachedArea_)) {
      Value found = guarded(ctx, [&]() -> Value {
        if (!areaByAlias(ws, alias_, cachedArea_)) noAlias(alias_);
        return Value::logical(true);
      });
      if (!found.isLogical()) return found;  // the hook's substitute
    }
    // Selects the aliased area while the body runs, so unqualified names inside it resolve there.
    Workspace::SelectGuard guard(ws, cachedArea_);
    return body_->eval(ctx);
  }

 private:
  std::string alias_;
  NodePtr body_;
  mutable int cachedArea_ = 0;
};

// The text is compiled once, through the cache, and evaluated or assigned
// in the current context, as a nested evaluation.
class MacroNode final : public Node {
 public:
  MacroNode(std::string variable, NodePtr text) : variable_(std::move(variable)), text_(std::move(text)) {}
  Value eval(Context& ctx) const override {
    std::shared_ptr<const Program> program = compiled(ctx);
    if (!program) return {};
    // The inner context has no block frame, so a macro's text cannot see the parameters of an
    // enclosing block.
    Context inner{ctx.rt, program, nullptr};
    return runBody(inner, program->body);
  }
  void store(Context& ctx, const Value& value) const override {
    std::shared_ptr<const Program> program = compiled(ctx);
    if (!program) return;
    Context inner{ctx.rt, program, nullptr};
    withinBudget(inner, [&] {
      storeThrough(inner, value);
      return Value();
    });
  }

 private:
  // The program the macro's text names, or nullptr when there is none to
  // run (the text is not a text, or does not compile: already reported).
  std::shared_ptr<const Program> compiled(Context& ctx) const {
    Value source = sourceText(ctx);
    if (!source.isCharacter()) return nullptr;
    Value ignored;
    // A compile failure is reported through the hook, but the hook's answer is dropped here. A
    // macro that does not compile therefore evaluates to NIL.
    return programOrReport(ctx.rt, source.text(), &ignored);
  }
  Value sourceText(Context& ctx) const {
    Value v;
    if (text_) {
      v = text_->eval(ctx);
    } else {
      v = guarded(ctx, [&]() -> Value {
        // &name reads the named variable only, never a field.
        Value* slot = ctx.rt.variables.find(variable_);
        if (!slot) noVariable(variable_);
        return *slot;
      });
    }
    // A value that is not text is an argument error with sub-code 1065. The hook's substitute is
    // returned in its place and is checked again by compiled().
    if (!v.isCharacter()) return guarded(ctx, [&]() -> Value { argumentError("&", 1065); });
    return v;
  }
  std::string variable_;
  NodePtr text_;
};

}  // namespace

NodePtr localNode(int depth, int index) { return std::make_unique<LocalNode>(depth, index); }
NodePtr nameNode(std::string name) { return std::make_unique<NameNode>(std::move(name)); }
NodePtr memVarNode(std::string name) { return std::make_unique<MemVarNode>(std::move(name)); }
NodePtr fieldNode(std::string alias, std::string name) {
  return std::make_unique<FieldNode>(std::move(alias), std::move(name));
}
NodePtr dynamicFieldNode(NodePtr alias, std::string name) {
  return std::make_unique<DynamicFieldNode>(std::move(alias), std::move(name));
}
NodePtr aliasEvalNode(std::string alias, NodePtr body) {
  return std::make_unique<AliasEvalNode>(std::move(alias), std::move(body));
}
NodePtr macroNode(std::string variable, NodePtr text) {
  return std::make_unique<MacroNode>(std::move(variable), std::move(text));
}

}  // namespace storage::expr
