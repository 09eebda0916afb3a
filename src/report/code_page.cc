#include "report/code_page.h"

#include <array>
#include <vector>

#include "storage/codepage.h"
#include "storage/platform/file.h"

namespace report {

namespace {

// The Polish letters in a fixed order (ą ć ę ł ń ó ś ź ż Ą Ć Ę Ł Ń Ó Ś Ź Ż),
// one column per code page: MAZ, LAT, STD, ISO, WIN.
constexpr std::array<std::array<unsigned char, 5>, 18> kLetters = {{
    {134, 165, 97, 177, 185},
    {141, 134, 99, 230, 230},
    {145, 169, 101, 234, 234},
    {146, 136, 108, 179, 179},
    {164, 228, 110, 241, 241},
    {162, 162, 111, 243, 243},
    {158, 152, 115, 182, 156},
    {166, 171, 122, 188, 159},
    {167, 190, 122, 191, 191},
    {143, 164, 65, 161, 165},
    {149, 143, 67, 198, 198},
    {144, 168, 69, 202, 202},
    {156, 157, 76, 163, 163},
    {165, 227, 78, 209, 209},
    {163, 224, 79, 211, 211},
    {152, 151, 83, 166, 140},
    {160, 141, 90, 172, 143},
    {161, 189, 90, 175, 175},
}};

// Column of a code page name by its first letter; -1 when unknown.
int columnOf(std::string_view name) {
  if (name.empty()) return -1;
  switch (name[0]) {
    case 'M':
    case 'm':
      return 0;
    case 'L':
    case 'l':
      return 1;
    case 'S':
    case 's':
      return 2;
    case 'I':
    case 'i':
      return 3;
    case 'W':
    case 'w':
      return 4;
    default:
      return -1;
  }
}

constexpr std::size_t kBlock = 1024;

bool startsWithAt(std::string_view s, std::size_t i, std::string_view what) {
  return s.compare(i, what.size(), what) == 0;
}

}  // namespace

LetterRecoder::LetterRecoder(std::string_view source, std::string_view target) {
  for (int i = 0; i < 256; ++i) table_[i] = static_cast<unsigned char>(i);
  const int from = columnOf(source), to = columnOf(target);
  // Only MAZ and LAT are sources, and a code page into itself is no change.
  if ((from != 0 && from != 1) || to < 0 || from == to) return;
  for (const auto& row : kLetters) table_[row[static_cast<std::size_t>(from)]] = row[static_cast<std::size_t>(to)];
  active_ = true;
}

void LetterRecoder::apply(char* bytes, std::size_t n) const {
  if (!active_) return;
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(table_[static_cast<unsigned char>(bytes[i])]);
}

std::string LetterRecoder::apply(std::string_view text) const {
  std::string out(text);
  apply(out.data(), out.size());
  return out;
}

std::string nativeEncoding() { return storage::cp852::toUpper(169) == 168 ? "LAT" : "MAZ"; }

bool convertFile(const std::string& input, const std::string& output, std::string_view source,
                 std::string_view target) {
  using storage::platform::File;
  File in, out;
  if (File::open(input, File::Access::ReadOnly, &in) != 0) return false;
  if (File::create(output, &out) != 0 || out.truncate(0) != 0) return false;
  const LetterRecoder recoder(source, target);
  // Large blocks read the same bytes as 1024-byte ones: the conversion is
  // byte by byte and never looks across a block.
  std::vector<char> buffer(kBlock * 256);
  std::uint64_t offset = 0;
  for (;;) {
    const long n = in.readAt(offset, buffer.data(), buffer.size());
    if (n < 0) return false;
    if (n == 0) break;
    recoder.apply(buffer.data(), static_cast<std::size_t>(n));
    if (out.writeAt(offset, buffer.data(), static_cast<std::size_t>(n)) != 0) return false;
    offset += static_cast<std::uint64_t>(n);
  }
  return true;
}

std::string stripLine(std::string_view line, std::string_view marginCode) {
  // Sequences removed, in the order they are looked for.
  static const std::string kRemoved[] = {
      std::string("\x1b@"),        std::string("\x12\x1bP"),    std::string("\x12\x1bM"),
      std::string("\x0f\x1bP"),    std::string("\x0f\x1bM"),    std::string(),  // the margin code
      std::string("\x1bG"),        std::string("\x1bH"),        std::string("\x1bW\x01", 3),
      std::string("\x1bW\x00", 3), std::string("\x1b-\x01", 3), std::string("\x1b-\x00", 3),
  };
  std::string s;
  s.reserve(line.size());
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '\r') {
      s += line[i];
    } else if (i + 1 < line.size() && line[i + 1] == '\n') {
      s += "\r\n";
      ++i;
    } else if (i > 0 && line[i - 1] == '\f') {
      s += '\r';
    }
  }
  for (const std::string& fixed : kRemoved) {
    const std::string_view code = fixed.empty() ? marginCode : std::string_view(fixed);
    if (code.empty()) continue;
    std::string kept;
    kept.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
      if (startsWithAt(s, i, code)) {
        i += code.size();
      } else {
        kept += s[i++];
      }
    }
    s.swap(kept);
  }
  return s;
}

bool stripPrinterCodes(const std::string& input, const std::string& output) {
  using storage::platform::File;
  File in, out;
  if (File::open(input, File::Access::ReadOnly, &in) != 0) return false;
  storage::platform::removeFile(output);
  if (File::create(output, &out) != 0 || out.truncate(0) != 0) return false;
  const std::int64_t size = in.size();
  if (size < 0) return false;
  std::string all(static_cast<std::size_t>(size), '\0');
  if (size > 0 && in.readAt(0, all.data(), all.size()) != size) return false;

  // Lines end at CR LF; a line without one within 1024 bytes is cut there
  // and goes on as the next line.
  std::vector<std::string_view> lines;
  for (std::size_t pos = 0; pos < all.size();) {
    const std::string_view rest = std::string_view(all).substr(pos, kBlock);
    const std::size_t crlf = rest.find("\r\n");
    if (crlf != std::string_view::npos) {
      lines.push_back(rest.substr(0, crlf));
      pos += crlf + 2;
    } else {
      lines.push_back(rest);
      pos += rest.size();
    }
  }

  // The first line's margin code sets the margin of every line.
  std::string marginCode("\x1bl\x00", 3);
  std::size_t margin = 0;
  if (!lines.empty()) {
    const std::size_t at = lines.front().find("\x1bl");
    if (at != std::string_view::npos && at + 2 < lines.front().size()) {
      marginCode = std::string(lines.front().substr(at, 3));
      margin = static_cast<unsigned char>(marginCode[2]);
    }
  }
  std::string text;
  for (std::string_view line : lines) {
    text.append(margin, ' ');
    text += stripLine(line, marginCode);
    text += "\r\n";
  }
  return out.writeAt(0, text.data(), text.size()) == 0;
}

}  // namespace report
