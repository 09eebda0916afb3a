// Small helpers shared by the table tests: building tables with rows,
// reading header fields from raw file bytes, catching storage errors.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "storage/error.h"
#include "storage/runtime.h"
#include "support/temp_dir.h"

namespace table_test {

using storage::Structure;
using storage::Value;

inline unsigned byteAt(const std::string& bytes, std::size_t offset) {
  return static_cast<unsigned char>(bytes.at(offset));
}
inline unsigned le16(const std::string& bytes, std::size_t offset) {
  return byteAt(bytes, offset) | (byteAt(bytes, offset + 1) << 8);
}
inline std::uint32_t le32(const std::string& bytes, std::size_t offset) {
  return le16(bytes, offset) | (static_cast<std::uint32_t>(le16(bytes, offset + 2)) << 16);
}
inline void putLe16(std::string& bytes, std::size_t offset, unsigned v) {
  bytes.at(offset) = static_cast<char>(v & 0xFF);
  bytes.at(offset + 1) = static_cast<char>((v >> 8) & 0xFF);
}
inline void putLe32(std::string& bytes, std::size_t offset, std::uint32_t v) {
  putLe16(bytes, offset, v & 0xFFFF);
  putLe16(bytes, offset + 2, v >> 16);
}

inline Value num(double n) { return Value::number(n); }
inline Value text(std::string s) { return Value::character(std::move(s)); }

// Creates a table at a native path and appends the rows (values in field
// order); records whose 1-based numbers are in `deleted` are marked deleted.
inline void writeTable(const std::string& path, const Structure& structure, const std::vector<std::vector<Value>>& rows,
                       const std::set<std::uint32_t>& deleted = {}) {
  storage::Runtime rt{storage::DriveMap{}};
  rt.workspace.create(path, structure);
  ASSERT_EQ(rt.workspace.use(path, storage::OpenOptions{true, false}), storage::OpenStatus::Ok) << path;
  auto& area = *rt.workspace.current();
  for (const auto& row : rows) {
    ASSERT_TRUE(area.append());
    for (std::size_t i = 0; i < row.size(); ++i) area.put(static_cast<int>(i + 1), row[i]);
    if (deleted.count(area.recno())) area.deleteRecord();
  }
  rt.workspace.closeAll();
}

// Runs `action`, expecting a storage::Error; returns it (a default one with
// genCode None when nothing was thrown, which the caller's checks then fail).
inline storage::Error catchError(const std::function<void()>& action) {
  try {
    action();
  } catch (const storage::Error& e) {
    return e;
  }
  ADD_FAILURE() << "expected storage::Error";
  return storage::Error(storage::ErrorDescription{});
}

}  // namespace table_test
