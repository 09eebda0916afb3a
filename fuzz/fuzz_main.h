// The libFuzzer side of a target: a scratch directory for the files the
// entry writes, and storage::Error counted as a clean refusal.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "storage/error.h"

namespace storage_fuzz {

inline const std::string& scratchDirectory() {
  static const std::string dir = [] {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/pobranie-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
  }();
  return dir;
}

template <typename Entry>
int runEntry(Entry entry, const std::uint8_t* data, std::size_t size) {
  try {
    entry(scratchDirectory(), std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const storage::Error&) {
    // Damaged input refused with a described error: what we want.
  }
  return 0;
}

}  // namespace storage_fuzz

#define POBRANIE_FUZZ_TARGET(entry)                                                   \
  extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { \
    return storage_fuzz::runEntry(entry, data, size);                                 \
  }
