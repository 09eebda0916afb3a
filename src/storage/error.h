// Run-time error descriptions. Storage and evaluator code raise them as
// exceptions; the runtime's error system (installed by the program) decides
// whether the operation is retried, defaulted or the program stops.
#pragma once

#include <stdexcept>
#include <string>

namespace storage {

// General error codes, numbered as the error handler's messages expect.
enum class GenCode : int {
  None = 0,
  Arg = 1,
  Bound = 2,
  StrOverflow = 3,
  NumOverflow = 4,
  ZeroDiv = 5,
  Numeric = 6,
  Syntax = 7,
  ComplexOp = 8,
  Mem = 11,
  NoFunc = 12,
  NoMethod = 13,
  NoVar = 14,
  NoAlias = 15,
  NoVarMethod = 16,
  BadAlias = 17,
  DupAlias = 18,
  Create = 20,
  Open = 21,
  Close = 22,
  Read = 23,
  Write = 24,
  Print = 25,
  Unsupported = 30,
  Limit = 31,
  Corruption = 32,
  DataType = 33,
  DataWidth = 34,
  NoTable = 35,
  NoOrder = 36,
  Shared = 37,
  Unlocked = 38,
  ReadOnly = 39,
  AppendLock = 40,
  Lock = 41,
};

enum class Severity : int { Warning = 0, Error = 2, Catastrophic = 3 };

struct ErrorDescription {
  GenCode genCode = GenCode::None;
  int osCode = 0;                  // operating-system error in the handler's numbering (2, 5, 32, ...)
  std::string subsystem = "BASE";  // "BASE", "DBFNTX", "TERM", ...
  int subCode = 0;
  std::string description;  // code page 852 text
  std::string fileName;
  std::string operation;
  Severity severity = Severity::Error;
  bool canRetry = false;
  bool canDefault = false;
  bool canSubstitute = false;
  // The file system refused access outright (permissions, a read-only file
  // system): never another station's use, so never waited out.
  bool accessRefused = false;
};

class Error : public std::runtime_error {
 public:
  explicit Error(ErrorDescription d) : std::runtime_error(summarize(d)), desc_(std::move(d)) {}
  const ErrorDescription& description() const { return desc_; }

 private:
  static std::string summarize(const ErrorDescription& d);
  ErrorDescription desc_;
};

// Shorthand for the common case of a storage failure tied to one file.
[[noreturn]] void raise(GenCode code, std::string description, std::string fileName, std::string operation = {},
                        int osCode = 0);

// Maps an errno value from a file operation to the handler's DOS-style code.
int dosErrorCode(int err);
// What a DOS code means, in the operator's words (code page 852); empty for
// a code without a text.
std::string dosErrorText(int dosCode);

}  // namespace storage
