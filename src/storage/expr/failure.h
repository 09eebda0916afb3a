// Failures detected inside the evaluator and its functions. They are thrown
// as C++ exceptions only as far as the nearest evaluation step, which turns
// them into an ErrorDescription carrying the expression text and hands that
// to the runtime's error hook.
#pragma once

#include <string>

#include "storage/error.h"

namespace storage::expr {

struct Failure {
  GenCode genCode = GenCode::Arg;
  int subCode = 0;
  std::string description;  // code page 852
  std::string detail;       // the operator or function concerned
  bool canDefault = false;
  bool canSubstitute = true;
};

// Base-subsystem sub-codes, as the error report shows them ("BASE/1003").
namespace sub {
inline constexpr int kUndefinedFunction = 1001;
inline constexpr int kNoAlias = 1002;
inline constexpr int kNoVariable = 1003;
inline constexpr int kArrayAccess = 1132;
inline constexpr int kArrayAssign = 1133;
inline constexpr int kSyntax = 1449;
inline constexpr int kZeroDivide = 1340;
inline constexpr int kArgument = 1099;
inline constexpr int kArgCount = 1098;
inline constexpr int kNotBlock = 1004;
inline constexpr int kNotArray = 1068;
inline constexpr int kNestingLimit = 1410;
}  // namespace sub

[[noreturn]] inline void fail(GenCode code, int subCode, std::string description, std::string detail = {}) {
  throw Failure{code, subCode, std::move(description), std::move(detail)};
}

// A wrong argument to a function or an operator.
[[noreturn]] inline void argumentError(std::string detail, int subCode = sub::kArgument) {
  fail(GenCode::Arg, subCode, "Argument error", std::move(detail));
}

struct SyntaxFailure {
  std::string message;
  int pos = 0;
};

}  // namespace storage::expr
