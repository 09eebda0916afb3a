// The error hook: run-time errors of expressions (and, later, of the rest of
// the program) are described by an ErrorDescription and handed to the
// installed handler synchronously. The handler answers how to go on. Until a
// program installs its own handler, the default one throws storage::Error.
#pragma once

#include <functional>
#include <utility>

#include "storage/error.h"
#include "storage/value.h"

namespace storage {

struct ErrorAnswer {
  enum class Kind { Retry, Default, Substitute };
  Kind kind = Kind::Default;
  Value value;  // the substitute, for Kind::Substitute

  static ErrorAnswer retry() { return {Kind::Retry, {}}; }
  static ErrorAnswer byDefault() { return {Kind::Default, {}}; }
  static ErrorAnswer substitute(Value v) { return {Kind::Substitute, std::move(v)}; }
};

class ErrorSystem {
 public:
  using Handler = std::function<ErrorAnswer(const ErrorDescription&)>;

  // Calls the handler; returns only when it chose to go on.
  ErrorAnswer raise(const ErrorDescription& description) const;

  // Installs a handler (an empty one restores the throwing default) and
  // returns the previous one.
  Handler setHandler(Handler handler) { return std::exchange(handler_, std::move(handler)); }

  // Installs a handler for a scope.
  class Guard {
   public:
    Guard(ErrorSystem& errors, Handler handler) : errors_(errors), previous_(errors.setHandler(std::move(handler))) {}
    ~Guard() { errors_.setHandler(std::move(previous_)); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

   private:
    ErrorSystem& errors_;
    Handler previous_;
  };

 private:
  Handler handler_;
};

}  // namespace storage
