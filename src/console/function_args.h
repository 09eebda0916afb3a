// Arguments of the routines stored expressions call: a missing or NIL
// argument is "not given"; a given one of the wrong type raises the
// argument error naming the routine, as the runtime's own functions do.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "storage/error.h"
#include "storage/function_table.h"

namespace console::args {

inline const storage::Value* given(storage::Args a, std::size_t i) {
  return i < a.size() && !a[i].isNil() ? &a[i] : nullptr;
}

[[noreturn]] inline void argumentError(const char* routine) {
  storage::ErrorDescription d;
  d.genCode = storage::GenCode::Arg;
  d.subsystem = "BASE";
  d.description = "Argument error";
  d.operation = routine;
  throw storage::Error(d);
}

// A text that must be given.
inline const std::string& requiredText(storage::Args a, std::size_t i, const char* routine) {
  const storage::Value* v = given(a, i);
  if (!v || !v->isCharacter()) argumentError(routine);
  return v->text();
}

// A text, `fallback` when not given.
inline std::string text(storage::Args a, std::size_t i, const char* routine, std::string fallback = {}) {
  const storage::Value* v = given(a, i);
  if (!v) return fallback;
  if (!v->isCharacter()) argumentError(routine);
  return v->text();
}

// A whole number, nothing when not given.
inline std::optional<int> integer(storage::Args a, std::size_t i, const char* routine) {
  const storage::Value* v = given(a, i);
  if (!v) return std::nullopt;
  if (!v->isNumeric()) argumentError(routine);
  return static_cast<int>(v->num());
}

}  // namespace console::args
