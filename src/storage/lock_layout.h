// Byte ranges that carry locks. They lie beyond any real table size, so they
// never cover data, and they are the ranges the other systems working on the
// same files lock (format constants, do not change).
#pragma once

#include <cstdint>

namespace storage {

inline constexpr std::uint64_t kLockBase = 1'000'000'000ULL;
// Record n is locked as the single byte kLockBase + n.
inline constexpr std::uint64_t recordLockOffset(std::uint32_t recno) { return kLockBase + recno; }
// A file lock covers every record lock.
inline constexpr std::uint64_t kFileLockOffset = kLockBase;
inline constexpr std::uint64_t kFileLockLength = 1'000'000'000ULL;
// Appends are serialized on the byte of the non-existent record 0: it lies
// inside the file-lock range, so a station holding a file lock also keeps
// others from appending.
inline constexpr std::uint64_t kAppendLockOffset = kLockBase;
// Shared and exclusive opens: a read lock (shared) or write lock (exclusive)
// on one byte past every range above. Linux has no share modes, so two of
// our processes exclude each other this way as two workstations would.
inline constexpr std::uint64_t kOpenModeLockOffset = 4'000'000'000ULL;

}  // namespace storage
