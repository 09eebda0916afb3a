// Each distinct expression text compiled once per runtime.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "storage/expr/node.h"

namespace storage::expr {

class CompileCache {
 public:
  // Raises SyntaxFailure for a text that does not compile (not cached).
  const std::shared_ptr<const Program>& get(std::string_view source);
  std::size_t size() const { return programs_.size(); }

 private:
  // Texts built at run time (macros) could grow the cache without end; past
  // this many it starts over. Programs stay alive in the blocks using them.
  static constexpr std::size_t kMaxPrograms = 20000;
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, std::shared_ptr<const Program>, Hash, std::equal_to<>> programs_;
};

// The program of a text, through the runtime's cache. A text that does not
// compile is reported through the error hook as a syntax error with the text
// as the operation; then the result is nullptr and *substitute holds the
// hook's answer.
std::shared_ptr<const Program> programOrReport(Runtime& rt, std::string_view text, Value* substitute);

}  // namespace storage::expr
