// The lines of a report file as the page-description steps read them: up to
// the first CR LF found within 1024 bytes, or 1024 bytes when there is none
// (a longer line arrives in pieces, each piece flagged as not ended), and at
// the end whatever remains, without padding.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace report {

class LineSplitter {
 public:
  static constexpr std::size_t kMaxLine = 1024;

  // Called with each line (without its CR LF) and whether a CR LF ended it.
  // The view is valid only during the call.
  template <typename Sink>
  void feed(std::string_view bytes, Sink&& sink) {
    pending_.append(bytes);
    drain(sink, false);
  }
  template <typename Sink>
  void finish(Sink&& sink) {
    drain(sink, true);
  }

 private:
  template <typename Sink>
  void drain(Sink& sink, bool atEnd) {
    std::size_t start = 0;
    for (;;) {
      const std::size_t left = pending_.size() - start;
      if (left == 0) break;
      const std::size_t window = left < kMaxLine ? left : kMaxLine;
      const std::string_view view(pending_.data() + start, window);
      const std::size_t crlf = view.find("\r\n");
      if (crlf != std::string_view::npos) {
        sink(view.substr(0, crlf), true);
        start += crlf + 2;
      } else if (window == kMaxLine || atEnd) {
        sink(view, false);
        start += window;
      } else {
        break;  // a short tail may still get its CR LF
      }
    }
    pending_.erase(0, start);
  }

  std::string pending_;
};

}  // namespace report
