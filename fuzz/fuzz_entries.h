// What each fuzz target does with one input, shared by the libFuzzer targets
// and by the regression tests that replay the inputs it once crashed on.
// Every entry either returns normally or raises storage::Error; anything
// else escaping (another exception, a trap, a sanitizer report) is a fault.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace storage_fuzz {

// A table input is a 4-byte little-endian length of the .dbf bytes, the
// .dbf bytes, then the .dbt bytes (no .dbt file when there are none).
std::string packTable(std::string_view dbf, std::string_view dbt);

// Writes the table (F.DBF, F.DBT) into `dir`, opens it read-only through a
// work area and reads every field of every record (memos included) in
// both directions. Returns the records visited going forward.
std::uint32_t readWholeTable(const std::string& dir, std::string_view input);

// Writes the bytes as F.NTX into `dir`, verifies it, opens it read-only,
// walks it both ways and seeks every key it found and some it did not.
// Returns the entries walked forward.
std::uint64_t walkWholeIndex(const std::string& dir, std::string_view input);

// Compiles and evaluates the text (also as a block and through TYPE())
// with a small table open in `dir` (made on the first call) and returns
// the type letter of the result.
std::string evaluateText(const std::string& dir, std::string_view input);

}  // namespace storage_fuzz
