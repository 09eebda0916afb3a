// The functions stored expressions may call, by name. Names are
// case-insensitive and significant to their first 10 characters, so
// "ALLTRIM", "alltrim" and "AllTrimXYZ..." past ten letters are one entry.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "storage/value.h"

namespace storage {

class Runtime;

using Args = std::span<const Value>;
using NativeFunction = std::function<Value(Runtime&, Args)>;

struct FunctionEntry {
  std::string name;  // as registered, for messages
  NativeFunction function;
  int minArgs = 0;
  int maxArgs = 255;  // calls outside the range are argument errors
};

// One row of a registration table.
struct FunctionDef {
  const char* name;
  Value (*function)(Runtime&, Args);
  int minArgs;
  int maxArgs;
};

class FunctionTable {
 public:
  static std::string normalize(std::string_view name);

  void add(std::string_view name, NativeFunction function, int minArgs = 0, int maxArgs = 255);
  void add(std::span<const FunctionDef> defs);
  // nullptr when the function is unknown. The pointer stays valid until the
  // entry is replaced or removed (see generation()).
  const FunctionEntry* find(std::string_view name) const;
  bool remove(std::string_view name);
  std::uint64_t generation() const { return generation_; }

 private:
  std::unordered_map<std::string, FunctionEntry> entries_;
  std::uint64_t generation_ = 1;
};

}  // namespace storage
