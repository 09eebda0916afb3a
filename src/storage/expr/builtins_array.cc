// Array functions.
#include "storage/expr/builtin_args.h"
#include "storage/expr/builtins.h"
#include "storage/expr/code_block.h"
#include "storage/expr/operators.h"
#include "storage/runtime.h"

namespace storage::expr {

namespace {

// The most elements one array may hold (4,194,304). AADD and ASIZE raise the argument error past
// it, and ARRAY applies it to the product of all its dimensions.
constexpr std::size_t kMaxArray = 1u << 22;

// The 0-based range [first, end) of ARRAY functions' start and count
// arguments (1-based start).
void range(Args a, std::size_t startArg, std::size_t size, const char* fn, std::size_t* first, std::size_t* end) {
  // An absent start means position 1. sizeArg turns a negative or NaN start into 0, and the next
  // line maps 0 to 1 as well.
  std::size_t start = given(a, startArg) ? sizeArg(a, startArg, fn) : 1;
  if (start == 0) start = 1;
  *first = std::min(start - 1, size);
  // An absent count runs to the end. With size 10, start 3 and count 4, the range is [2, 6), that
  // is positions 3 to 6. sizeArg caps count at 9e15, so first + count cannot wrap.
  std::size_t count = given(a, startArg + 1) ? sizeArg(a, startArg + 1, fn) : size;
  *end = std::min(size, *first + count);
}

// ASCAN(array, value or block [, start [, count]]): the first position whose
// element equals the value ("=" rules) or for which the block is true.
Value ASCAN(Runtime& rt, Args a) {
  Array& arr = arrayArg(a, 0, "ASCAN");
  if (a.size() < 2) argumentError("ASCAN");
  std::size_t first, end;
  range(a, 2, arr.size(), "ASCAN", &first, &end);
  const Value& wanted = a[1];
  // The loop tests arr.size() on every turn as well as end, because a block may resize the array
  // while the scan runs.
  for (std::size_t i = first; i < end && i < arr.size(); ++i) {
    bool hit;
    if (wanted.isBlock()) {
      // The element is copied into a local, so the argument the block sees does not depend on
      // arr's storage while the block runs.
      Value element = arr[i];
      Value r = wanted.blockValue()->eval(rt, Args(&element, 1));
      // A block result that is not logical counts as no match, not as an error.
      hit = r.isLogical() && r.logicalValue();
    } else if (arr[i].type() != wanted.type()) {
      hit = false;
    } else {
      hit = compare(Tok::Eq, arr[i], wanted, rt.settings);
    }
    // Positions are 1-based; 0 means no match.
    if (hit) return num(static_cast<double>(i + 1));
  }
  return num(0);
}

Value AADD(Runtime&, Args a) {
  Array& arr = arrayArg(a, 0, "AADD");
  // The size is checked before the push, so an array stops at exactly kMaxArray elements.
  if (arr.size() >= kMaxArray) argumentError("AADD");
  arr.push_back(a[1]);
  // The result is the added value, not the array.
  return a[1];
}

Value ASIZE(Runtime&, Args a) {
  Array& arr = arrayArg(a, 0, "ASIZE");
  std::size_t n = sizeArg(a, 1, "ASIZE");
  if (n > kMaxArray) argumentError("ASIZE");
  // Growing adds default-constructed Values; shrinking drops the tail.
  arr.resize(n);
  return a[0];
}

Value cloneArray(const Array& src, int depth) {
  auto copy = std::make_shared<Array>();
  copy->reserve(src.size());
  // Nested arrays are cloned up to 64 levels deep. Past that depth, the element Value is pushed as
  // it is.
  for (const Value& v : src) copy->push_back(v.isArray() && depth < 64 ? cloneArray(*v.arrayValue(), depth + 1) : v);
  return Value::array(std::move(copy));
}

Value ACLONE(Runtime&, Args a) {
  // A non-array argument gives a default Value rather than an argument error.
  if (!a[0].isArray()) return {};
  return cloneArray(*a[0].arrayValue(), 0);
}

Value makeArray(Args a, std::size_t dim) {
  std::size_t n = sizeArg(a, dim, "ARRAY");
  if (n > kMaxArray) argumentError("ARRAY");
  // For each further dimension, every element gets its own fresh sub-array from a separate call.
  // Recursion depth is at most the argument count.
  auto arr = std::make_shared<Array>(n);
  if (dim + 1 < a.size())
    for (auto& element : *arr) element = makeArray(a, dim + 1);
  return Value::array(std::move(arr));
}

Value ARRAY(Runtime&, Args a) {
  // Every dimension multiplies the elements made: the whole must stay
  // within the bound of one array.
  std::size_t total = 1;
  for (std::size_t dim = 0; dim < a.size(); ++dim) {
    std::size_t n = sizeArg(a, dim, "ARRAY");
    // The division form keeps total from overflowing. ARRAY(1000, 1000, 5) fails at the third
    // dimension, because 1,000,000 > 4,194,304 / 5. A zero dimension counts as 1.
    if (n > kMaxArray || (n > 0 && total > kMaxArray / n)) argumentError("ARRAY");
    total *= n == 0 ? 1 : n;
  }
  return makeArray(a, 0);
}

// AEVAL(array, block [, start [, count]]): the block gets element and position.
Value AEVAL(Runtime& rt, Args a) {
  Array& arr = arrayArg(a, 0, "AEVAL");
  // A missing or non-block second argument raises the argument error with the not-block subcode.
  if (a.size() < 2 || !a[1].isBlock()) argumentError("AEVAL", sub::kNotBlock);
  std::size_t first, end;
  range(a, 2, arr.size(), "AEVAL", &first, &end);
  for (std::size_t i = first; i < end && i < arr.size(); ++i) {
    // The block gets the element and its 1-based position. Its result is ignored.
    Value call[2] = {arr[i], num(static_cast<double>(i + 1))};
    a[1].blockValue()->eval(rt, Args(call, 2));
  }
  return a[0];
}

const FunctionDef kArray[] = {
    {"ASCAN", ASCAN, 2, 4},   {"AADD", AADD, 2, 2},   {"ASIZE", ASIZE, 2, 2},
    {"ACLONE", ACLONE, 1, 1}, {"ARRAY", ARRAY, 1, 8}, {"AEVAL", AEVAL, 2, 4},
};

}  // namespace

void registerArrayFunctions(FunctionTable& table) { table.add(kArray); }

}  // namespace storage::expr
