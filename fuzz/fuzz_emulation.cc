// Emulation files: the raw report rewritten by PS_OBROBKA's line rules, then
// read by the emulation-file reader; both the raw bytes and the rewritten
// ones are read. The recording target checks what a PDF page relies on.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "report/ps_emulation_reader.h"
#include "report/ps_obrobka.h"

namespace {

class CheckingTarget : public report::EmulationTarget {
 public:
  void textOut(int row, int column, std::string_view text, int style) override {
    if (row < 0 || column < 0 || text.empty() || style < 0 || style > 15) std::abort();
    for (char c : text)
      if (static_cast<unsigned char>(c) < 32) std::abort();  // would end or garble the text
  }
  void setCpi(int cpi) override {
    if (cpi != 8 && cpi != 10 && cpi != 12 && cpi != 15 && cpi != 17 && cpi != 18 && cpi != 20) std::abort();
  }
  void setLpi(int lpi) override {
    if (lpi != 6 && lpi != 8) std::abort();
  }
  void newPage() override {}
};

void read(std::string_view bytes, std::size_t split) {
  CheckingTarget target;
  report::EmulationReader reader(target);
  reader.feed(bytes.substr(0, split));
  reader.feed(bytes.substr(split));
  reader.finish();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  read(bytes, size / 3);
  const std::string rewritten = report::rewriteReport(bytes);
  read(rewritten, rewritten.size() / 2);
  return 0;
}
