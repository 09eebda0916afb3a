// An emulation target that writes down what the reader did, one line per
// call, so that tests compare readable transcripts.
#pragma once

#include <string>
#include <vector>

#include "report/ps_emulation_reader.h"

namespace report_test {

class Recorder : public report::EmulationTarget {
 public:
  void textOut(int row, int column, std::string_view text, int style) override {
    calls.push_back("text " + std::to_string(row) + "," + std::to_string(column) + " s" + std::to_string(style) +
                    " cpi" + std::to_string(cpi) + " [" + std::string(text) + "]");
  }
  void setCpi(int c) override {
    cpi = c;
    calls.push_back("cpi " + std::to_string(c));
  }
  void setLpi(int l) override { calls.push_back("lpi " + std::to_string(l)); }
  void newPage() override { calls.push_back("page"); }

  // Only the text calls.
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const auto& c : calls)
      if (c.rfind("text ", 0) == 0) out.push_back(c);
    return out;
  }

  int cpi = 10;
  std::vector<std::string> calls;
};

inline Recorder readAll(std::string_view bytes) {
  Recorder r;
  report::EmulationReader reader(r);
  reader.feed(bytes);
  reader.finish();
  return r;
}

}  // namespace report_test
