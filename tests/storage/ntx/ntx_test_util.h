// Helpers shared by the index tests: walking an index through our cursor
// and through the independent test-side reader.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "storage/ntx/ntx_cursor.h"
#include "storage/ntx/ntx_index.h"
#include "support/temp_dir.h"

namespace ntx_test {

using Entry = std::pair<std::string, std::uint32_t>;  // key, recno

inline std::vector<Entry> walkForward(storage::ntx::NtxIndex& index) {
  auto c = index.cursor();
  std::vector<Entry> out;
  for (bool ok = c->first(); ok; ok = c->next()) out.emplace_back(c->key(), c->recno());
  return out;
}

inline std::vector<Entry> walkBackward(storage::ntx::NtxIndex& index) {
  auto c = index.cursor();
  std::vector<Entry> out;
  for (bool ok = c->last(); ok; ok = c->prev()) out.emplace_back(c->key(), c->recno());
  return std::vector<Entry>(out.rbegin(), out.rend());
}

struct PeerWalk {
  int status = -1;
  std::string headerLine;
  std::vector<Entry> entries;
  std::string output;
};

inline std::string fromHex(const std::string& hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

// The peer reader is a Linux program: a Windows build of a test stops
// where the peer would look, having done everything before.
#ifdef _WIN32
#define SKIP_WITHOUT_PEER() GTEST_SKIP() << "the peer reader runs on Linux only"
#else
#define SKIP_WITHOUT_PEER() static_cast<void>(0)
#endif

// Runs tests/storage/ntx/peers/ntx_walk.py on the file.
inline PeerWalk peerWalk(const std::string& path) {
  PeerWalk w;
  w.status = testing_support::runCommand(
      "/usr/bin/python3 " TEST_SOURCE_DIR "/storage/ntx/peers/ntx_walk.py '" + path + "' 2>&1", &w.output);
  std::istringstream in(w.output);
  std::getline(in, w.headerLine);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream l(line);
    std::uint32_t recno = 0;
    std::string hex;
    l >> recno >> hex;
    w.entries.emplace_back(fromHex(hex), recno);
  }
  return w;
}

inline std::string show(const std::vector<Entry>& v) {
  std::string s;
  for (auto& [k, r] : v) s += "[" + k + "/" + std::to_string(r) + "]";
  return s;
}

}  // namespace ntx_test
