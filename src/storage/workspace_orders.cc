// Index orders and relations of the work areas: where expression texts meet
// the index files.
#include <algorithm>
#include <utility>

#include "storage/error.h"
#include "storage/ntx/ntx_header.h"
#include "storage/workspace.h"

namespace storage {

namespace {

// What a key expression's value looks like: it fixes the key length of a
// new index and how seek values are encoded.
struct KeyShape {
  char type = 'C';
  int length = 0;
  int decimals = 0;
};

constexpr int kMaxKeyLength = 250;  // a key, its record number and child pointer must fit 4 to a page

KeyShape shapeOf(const Value& v, const std::string& file) {
  switch (v.type()) {
    case ValueType::Character:
      return {'C', static_cast<int>(v.text().size()), 0};
    case ValueType::Numeric: {
      const Number& n = v.numeric();
      // A number without a fixed width (a computed value) takes the default
      // display width of ten digits.
      int width = n.width > 0 ? n.width : (n.decimals > 0 ? 11 + n.decimals : 10);
      return {'N', width, n.decimals};
    }
    case ValueType::Date:
      return {'D', 8, 0};
    case ValueType::Logical:
      return {'L', 1, 0};
    default:
      raise(GenCode::DataType, "Data type error: the key expression gives no key value", file, "index key");
  }
}

ntx::ConditionFunction conditionOf(const CompiledExpression& compiled) {
  if (!compiled) return nullptr;
  return [compiled] {
    Value v = compiled();
    return v.isLogical() && v.logicalValue();
  };
}

}  // namespace

// Compiles a text stored in or meant for an index file; failures name it,
// those of compiling here and those of evaluating (a name the table does
// not have) through the workspace's evaluating index.
CompiledExpression compileIndexText(Workspace& ws, int area, std::string_view text, const std::string& file) {
  CompiledExpression compiled;
  try {
    compiled = ws.compileFor(area, text);
  } catch (const Error& e) {
    ErrorDescription d = e.description();
    if (d.fileName.empty()) d.fileName = file;
    throw Error(d);
  }
  return [&ws, compiled, file] {
    struct Naming {
      std::string& slot;
      std::string previous;
      ~Naming() { slot = std::move(previous); }
    } naming{ws.evaluatingIndex_, std::exchange(ws.evaluatingIndex_, file)};
    return compiled();
  };
}

CompiledExpression Workspace::compileFor(int area, std::string_view text) {
  if (!compiler_) raise(GenCode::NoFunc, "No expression evaluator installed", {}, std::string(text));
  CompiledExpression compiled = compiler_(text);
  return [this, area, compiled] {
    SelectGuard guard(*this, area);
    return compiled();
  };
}

void Workspace::createIndex(std::string_view path, std::string_view key, std::string_view condition, bool unique,
                            const IndexProgress& progress) {
  WorkArea* a = current();
  if (!a) raise(GenCode::NoTable, "No table in use", {}, "index on");
  auto native = resolve(withDefaultExtension(path, ".NTX"));
  if (!native) raise(GenCode::Create, "Create error: drive not mapped", std::string(path), "index on", 15);
  if (key.size() >= ntx::kExpressionSize || condition.size() >= ntx::kExpressionSize)
    raise(GenCode::Create, "Create error: expression text too long for an index header", *native, "index on");
  const int area = selected_;
  CompiledExpression keyExpr = compileIndexText(*this, area, key, *native);
  CompiledExpression condExpr = condition.empty() ? nullptr : compileIndexText(*this, area, condition, *native);

  a->clearOrders();
  a->flush();
  // The shape comes from the key on the current record (blank at end of file).
  KeyShape shape = shapeOf(keyExpr(), *native);
  if (shape.length < 1 || shape.length > kMaxKeyLength)
    raise(GenCode::Create, "Create error: key length " + std::to_string(shape.length) + " out of range", *native,
          "index on");
  ntx::KeyFunction keyFn = [keyExpr, shape] { return keyBytes(keyExpr(), shape.length, shape.decimals); };
  ntx::ConditionFunction condFn = conditionOf(condExpr);
  ntx::NtxDefinition definition{std::string(key), std::string(condition), shape.length, shape.decimals, unique};
  // The plain loader unless something has to happen on each record: the
  // common build pays for neither a callback nor the relations.
  ntx::PositionFunction load = [a](std::uint32_t r) { return a->loadForIndexing(r); };
  if (progress || !a->relations().empty()) {
    load = [a, progress](std::uint32_t r) {
      if (progress) progress(r);
      if (!a->loadForIndexing(r)) return false;
      a->followRelations();
      return true;
    };
  }
  auto order = ntx::NtxOrder::build(*native, definition, a->lastRec(), load, keyFn, condFn,
                                    ntx::NtxOpenOptions{a->table().exclusive(), false});
  a->addOrder(IndexOrder{std::move(order), shape.type, shape.decimals, keyFn, condFn});
  a->goTop();
}

void Workspace::openIndex(std::string_view path) {
  WorkArea* a = current();
  if (!a) raise(GenCode::NoTable, "No table in use", {}, "set index");
  auto native = resolve(withDefaultExtension(path, ".NTX"));
  if (!native) raise(GenCode::Open, "Open error: drive not mapped", std::string(path), "set index", 15);
  auto index = ntx::NtxIndex::open(*native, ntx::NtxOpenOptions{a->table().exclusive(), a->table().readOnly()});
  const int area = selected_;
  CompiledExpression keyExpr = compileIndexText(*this, area, index->keyExpression(), *native);
  CompiledExpression condExpr =
      index->condition().empty() ? nullptr : compileIndexText(*this, area, index->condition(), *native);
  a->flush();
  KeyShape shape = shapeOf(keyExpr(), *native);
  const int keyLength = index->keyLength();
  const int decimals = shape.type == 'N' ? index->header().decimals : 0;
  // Character keys are padded or cut to the key length the index stores
  // (another system's "strtran(ID_KON,"-")" gives a shorter text than its
  // 13 characters) and numbers take the width the index says; only dates
  // and logical values have a width of their own that the index must share.
  int expectedWidth = shape.type == 'D' || shape.type == 'L' ? shape.length : -1;
  ntx::KeyFunction keyFn = [keyExpr, keyLength, decimals] { return keyBytes(keyExpr(), keyLength, decimals); };
  ntx::ConditionFunction condFn = conditionOf(condExpr);
  auto order = std::make_unique<ntx::NtxOrder>(std::move(index), keyFn, condFn, expectedWidth);
  a->addOrder(IndexOrder{std::move(order), shape.type, decimals, keyFn, condFn});
}

void Workspace::setRelation(std::string_view childAlias, std::string_view key) {
  WorkArea* parent = current();
  if (!parent) raise(GenCode::NoTable, "No table in use", {}, "set relation");
  WorkArea* child = byAlias(childAlias);
  if (!child) raise(GenCode::NoAlias, "Alias does not exist: " + std::string(childAlias), {}, "set relation");
  parent->addRelation(Relation{child, compileFor(selected_, key), std::string(key)});
}

}  // namespace storage
