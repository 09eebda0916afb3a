/*
 * Parses text into Json values by recursive descent over a string_view with one advancing
 * position, and provides typed accessors that throw on a type mismatch plus a compact dump for
 * messages. parse builds a parser and calls document, which accepts only whitespace after the
 * single value. Objects and arrays sit behind shared_ptr, so copies of a Json share them.
 */
#include "support/mini_json.h"

#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "storage/codepage.h"

namespace testing_support {

class JsonParser {
 public:
  explicit JsonParser(std::string_view text) : s_(text) {}

  Json document() {
    Json v = value();
    skipSpace();
    // For "1 2", this fails at offset 2.
    if (pos_ != s_.size()) fail("text after the value");
    return v;
  }

 private:
  [[noreturn]] void fail(const std::string& what) const {
    throw std::runtime_error("JSON: " + what + " at offset " + std::to_string(pos_));
  }
  void skipSpace() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\n' || s_[pos_] == '\r' || s_[pos_] == '\t')) ++pos_;
  }
  // Does not skip space itself; callers call peek first, which does.
  bool take(std::string_view word) {
    if (s_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }
  char peek() {
    skipSpace();
    if (pos_ >= s_.size()) fail("unexpected end");
    return s_[pos_];
  }

  Json value() {
    Json v;
    char c = peek();
    if (c == '{') {
      auto obj = std::make_shared<Json::Object>();
      ++pos_;
      if (peek() == '}') {
        ++pos_;
      } else {
        while (true) {
          if (peek() != '"') fail("member name expected");
          std::string key = string();
          if (peek() != ':') fail("':' expected");
          ++pos_;
          (*obj)[key] = value();
          // After each member one character is consumed: for {"a":1,} the comma loops back, and
          // '}' then fails with "member name expected".
          char d = peek();
          ++pos_;
          if (d == '}') break;
          if (d != ',') fail("',' or '}' expected");
        }
      }
      v.data_ = obj;
    } else if (c == '[') {
      auto arr = std::make_shared<Json::Array>();
      ++pos_;
      if (peek() == ']') {
        ++pos_;
      } else {
        while (true) {
          arr->push_back(value());
          char d = peek();
          ++pos_;
          if (d == ']') break;
          if (d != ',') fail("',' or ']' expected");
        }
      }
      v.data_ = arr;
    } else if (c == '"') {
      v.data_ = string();
    } else if (take("true")) {
      v.data_ = true;
    } else if (take("false")) {
      v.data_ = false;
    } else if (take("null")) {
    } else {
      const char* begin = s_.data() + pos_;
      std::string digits;
      // Any run of these characters is gathered, and strtod must consume all of it, so "1-2" fails
      // with "bad number".
      while (pos_ < s_.size() && std::string_view("+-0123456789.eE").find(s_[pos_]) != std::string_view::npos)
        digits += s_[pos_++];
      // begin was taken before the loop, so the message names the character that started nothing.
      if (digits.empty()) fail(std::string("unexpected character '") + *begin + "'");
      char* end = nullptr;
      double d = std::strtod(digits.c_str(), &end);
      if (*end != '\0') fail("bad number " + digits);
      v.data_ = d;
    }
    return v;
  }

  // Reads exactly four hex digits in either case; "00e9" gives 0xE9.
  unsigned hex4() {
    if (pos_ + 4 > s_.size()) fail("short \\u escape");
    unsigned cp = 0;
    for (int i = 0; i < 4; ++i) {
      char h = s_[pos_++];
      cp <<= 4;
      if (h >= '0' && h <= '9')
        cp |= unsigned(h - '0');
      else if (h >= 'a' && h <= 'f')
        cp |= unsigned(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F')
        cp |= unsigned(h - 'A' + 10);
      else
        fail("bad \\u escape");
    }
    return cp;
  }

  std::string string() {
    ++pos_;  // opening quote
    std::string out;
    while (true) {
      if (pos_ >= s_.size()) fail("unterminated string");
      char c = s_[pos_++];
      if (c == '"') return out;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (pos_ >= s_.size()) fail("unterminated escape");
      char e = s_[pos_++];
      switch (e) {
        case '"':
        case '\\':
        case '/':
          out += e;
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          char32_t cp = hex4();
          if (cp >= 0xD800 && cp < 0xDC00 && take("\\u")) cp = 0x10000 + ((cp - 0xD800) << 10) + (hex4() - 0xDC00);
          storage::cp852::appendUtf8(out, cp);
          break;
        }
        default:
          fail("unknown escape");
      }
    }
  }

  std::string_view s_;
  std::size_t pos_ = 0;
};

Json Json::parse(std::string_view text) { return JsonParser(text).document(); }

namespace {
// The message includes the dumped value.
[[noreturn]] void wrongType(const char* wanted, const Json& v) {
  throw std::runtime_error(std::string("JSON: ") + wanted + " expected, got " + v.dump());
}
}  // namespace

bool Json::boolean() const {
  if (!isBool()) wrongType("boolean", *this);
  return std::get<bool>(data_);
}
double Json::number() const {
  if (!isNumber()) wrongType("number", *this);
  return std::get<double>(data_);
}
const std::string& Json::string() const {
  if (!isString()) wrongType("string", *this);
  return std::get<std::string>(data_);
}
const Json::Array& Json::array() const {
  if (!isArray()) wrongType("array", *this);
  return *std::get<std::shared_ptr<Array>>(data_);
}
const Json::Object& Json::object() const {
  if (!isObject()) wrongType("object", *this);
  return *std::get<std::shared_ptr<Object>>(data_);
}
// A missing member throws with the whole object dumped.
const Json& Json::operator[](const std::string& key) const {
  const Object& o = object();
  auto it = o.find(key);
  if (it == o.end()) throw std::runtime_error("JSON: no member '" + key + "' in " + dump());
  return it->second;
}

// Strings are written without escaping, and numbers use the stream's default six significant
// digits, so 1234567 prints as 1.23457e+06.
std::string Json::dump() const {
  std::ostringstream out;
  if (isNull())
    out << "null";
  else if (isBool())
    out << (boolean() ? "true" : "false");
  else if (isNumber())
    out << number();
  else if (isString())
    out << '"' << string() << '"';
  else if (isArray()) {
    out << '[';
    for (std::size_t i = 0; i < array().size(); ++i) out << (i ? "," : "") << array()[i].dump();
    out << ']';
  } else {
    out << '{';
    bool first = true;
    // std::map iterates in key order, so members come out sorted by name.
    for (const auto& [k, v] : object()) {
      out << (first ? "" : ",") << '"' << k << "\":" << v.dump();
      first = false;
    }
    out << '}';
  }
  return out.str();
}

}  // namespace testing_support
