// Small routines used around pickers and stored expressions: a file name
// with a default extension, a value written as text that evaluates back to
// it (and kept in a file), and a filter extended by one more condition.
#pragma once

#include <string>

#include "storage/runtime.h"
#include "storage/value.h"

namespace browse {

// The name with "." and the extension appended, unless either is empty or
// the name already has a ".".
std::string ADJUSTNAME(const std::string& name, const std::string& extension);

// The text form of a value that CZYTAJTAB evaluates back: a list as
// "{...}" of its elements, a number without blanks, a text between double
// quotes, a date in the current date format (inside CTOD, so that it
// evaluates to a date), a logical as ".t." or ".f."; other types give "".
std::string ADJUSTTAB(storage::Runtime& rt, const storage::Value& v);

// Writes ADJUSTTAB of the value as the file's whole content; true when
// written.
bool ZAPISZTAB(storage::Runtime& rt, const std::string& file, const storage::Value& v);

// The value a file written by ZAPISZTAB holds; NIL when it cannot be read.
storage::Value CZYTAJTAB(storage::Runtime& rt, const std::string& file);

// The selected table's filter becomes the old one + joiner + condition
// (the joiner only between two non-empty parts); an empty result clears it.
void ADDFILTER(storage::Runtime& rt, const std::string& condition, const std::string& joiner = ".and.");

}  // namespace browse
