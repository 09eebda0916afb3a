/*
 * Scans an expression text from left to right into tokens. Each token carries its kind, its text
 * where needed and its start offset for error reports, and the list ends with an End token at the
 * text's length. Numbers, names, quoted texts, dotted logical words and macro references each have
 * their own branch. Other characters are matched first as two-character operators, then as single
 * ones. The previous token's kind decides whether '[' starts a text or an index.
 */
#include "storage/expr/lexer.h"

#include <cctype>

#include "storage/codepage.h"
#include "storage/expr/failure.h"

namespace storage::expr {

// Display form of a token kind for messages. Macro and MacroParen both show as "&", and Power
// shows as "**" even when it was written "^".
const char* tokenName(Tok kind) {
  switch (kind) {
    case Tok::End:
      return "end of text";
    case Tok::Number:
      return "number";
    case Tok::String:
      return "text";
    case Tok::Name:
      return "name";
    case Tok::Macro:
    case Tok::MacroParen:
      return "&";
    case Tok::True:
      return ".T.";
    case Tok::False:
      return ".F.";
    case Tok::And:
      return ".AND.";
    case Tok::Or:
      return ".OR.";
    case Tok::Not:
      return ".NOT.";
    case Tok::Plus:
      return "+";
    case Tok::Minus:
      return "-";
    case Tok::Star:
      return "*";
    case Tok::Slash:
      return "/";
    case Tok::Percent:
      return "%";
    case Tok::Power:
      return "**";
    case Tok::Eq:
      return "=";
    case Tok::ExactEq:
      return "==";
    case Tok::NotEq:
      return "<>";
    case Tok::Less:
      return "<";
    case Tok::LessEq:
      return "<=";
    case Tok::Greater:
      return ">";
    case Tok::GreaterEq:
      return ">=";
    case Tok::Contains:
      return "$";
    case Tok::Assign:
      return ":=";
    case Tok::Alias:
      return "->";
    case Tok::LParen:
      return "(";
    case Tok::RParen:
      return ")";
    case Tok::LBracket:
      return "[";
    case Tok::RBracket:
      return "]";
    case Tok::LBrace:
      return "{";
    case Tok::RBrace:
      return "}";
    case Tok::Comma:
      return ",";
    case Tok::Bar:
      return "|";
  }
  return "?";
}

namespace {

// Bytes from 0x80 up count as letters when code page 852 calls them alphabetic. Digits may follow
// the first character but cannot start a name.
bool isNameStart(unsigned char c) { return c == '_' || std::isalpha(c) || (c >= 0x80 && cp852::isAlpha(c)); }
bool isNameChar(unsigned char c) { return isNameStart(c) || std::isdigit(c); }

// After these an opening square bracket indexes; elsewhere it opens a text.
bool endsOperand(Tok t) {
  // Example: in "a[1]" the bracket follows a Name and indexes. In "x := [abc]" it follows Assign
  // and opens a text.
  return t == Tok::Number || t == Tok::String || t == Tok::Name || t == Tok::Macro || t == Tok::RParen ||
         t == Tok::RBracket || t == Tok::RBrace || t == Tok::True || t == Tok::False;
}

// Dotted words: .T. .F. .Y. .N. .AND. .OR. .NOT.
bool dottedWord(std::string_view s, std::size_t i, Tok* kind, std::size_t* length) {
  static const struct {
    const char* word;
    Tok kind;
  } words[] = {{".AND.", Tok::And}, {".OR.", Tok::Or},  {".NOT.", Tok::Not}, {".T.", Tok::True},
               {".F.", Tok::False}, {".Y.", Tok::True}, {".N.", Tok::False}};
  for (const auto& w : words) {
    std::string_view word(w.word);
    // Skips a word longer than the rest of the text, so the comparison never reads past the end.
    if (s.size() - i < word.size()) continue;
    bool same = true;
    // The text is compared upper-cased against the upper-case word, so ".and." and ".t." match
    // too.
    for (std::size_t k = 0; k < word.size() && same; ++k)
      same = std::toupper(static_cast<unsigned char>(s[i + k])) == word[k];
    if (same) {
      *kind = w.kind;
      *length = word.size();
      return true;
    }
  }
  return false;
}

}  // namespace

std::vector<Token> tokenize(std::string_view s) {
  std::vector<Token> out;
  std::size_t i = 0;
  auto push = [&](Tok kind, std::size_t start, std::string text = {}) {
    out.push_back(Token{kind, std::move(text), static_cast<int>(start)});
  };
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    std::size_t start = i;
    // Whitespace produces no token, and prev is taken afterwards, so "a [1]" still indexes.
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    Tok prev = out.empty() ? Tok::End : out.back().kind;
    // A number may start with a dot when a digit follows, as in ".5".
    if (std::isdigit(c) || (c == '.' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
      while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
      // A fraction is taken only when a digit follows the dot. In "1.AND.", for example, the
      // number is "1" and ".AND." is read next.
      if (i < s.size() && s[i] == '.' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1]))) {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
      }
      push(Tok::Number, start, std::string(s.substr(start, i - start)));
      continue;
    }
    if (isNameStart(c)) {
      while (i < s.size() && isNameChar(static_cast<unsigned char>(s[i]))) ++i;
      push(Tok::Name, start, std::string(s.substr(start, i - start)));
      continue;
    }
    // A quoted text has no escapes: it ends at the first matching closing character, and the token
    // keeps only the characters between the delimiters.
    if (c == '"' || c == '\'' || (c == '[' && !endsOperand(prev))) {
      char close = c == '[' ? ']' : static_cast<char>(c);
      std::size_t end = s.find(close, i + 1);
      if (end == std::string_view::npos) throw SyntaxFailure{"unterminated text", static_cast<int>(start)};
      push(Tok::String, start, std::string(s.substr(i + 1, end - i - 1)));
      i = end + 1;
      continue;
    }
    if (c == '.') {
      Tok kind;
      std::size_t length;
      if (dottedWord(s, i, &kind, &length)) {
        push(kind, start);
        i += length;
        continue;
      }
      // Any dot that starts neither a number nor a dotted word is an error.
      throw SyntaxFailure{"unexpected '.'", static_cast<int>(start)};
    }
    if (c == '&') {
      // "&(" becomes one MacroParen token that consumes both characters, so no separate LParen is
      // emitted.
      if (i + 1 < s.size() && s[i + 1] == '(') {
        push(Tok::MacroParen, start);
        i += 2;
        continue;
      }
      ++i;
      std::size_t nameStart = i;
      while (i < s.size() && isNameChar(static_cast<unsigned char>(s[i]))) ++i;
      // Example: "& x" fails because a space is not a name character.
      if (i == nameStart) throw SyntaxFailure{"'&' without a name", static_cast<int>(start)};
      push(Tok::Macro, start, std::string(s.substr(nameStart, i - nameStart)));
      if (i < s.size() && s[i] == '.') ++i;  // "&name." ends the macro name explicitly
      continue;
    }
    auto two = [&](char a, char b) { return c == static_cast<unsigned char>(a) && i + 1 < s.size() && s[i + 1] == b; };
    struct Pair {
      char a, b;
      Tok kind;
    };
    // Two-character operators are tried before single ones, so "<=" is one token rather than Less
    // then Eq. "!=" and "<>" both give NotEq, and "->" gives Alias.
    static const Pair pairs[] = {{'*', '*', Tok::Power},  {'=', '=', Tok::ExactEq}, {'!', '=', Tok::NotEq},
                                 {'<', '>', Tok::NotEq},  {'<', '=', Tok::LessEq},  {'>', '=', Tok::GreaterEq},
                                 {':', '=', Tok::Assign}, {'-', '>', Tok::Alias}};
    bool matched = false;
    for (const auto& p : pairs) {
      if (two(p.a, p.b)) {
        push(p.kind, start);
        i += 2;
        matched = true;
        break;
      }
    }
    if (matched) continue;
    Tok kind;
    switch (c) {
      case '+':
        kind = Tok::Plus;
        break;
      case '-':
        kind = Tok::Minus;
        break;
      case '*':
        kind = Tok::Star;
        break;
      case '/':
        kind = Tok::Slash;
        break;
      case '%':
        kind = Tok::Percent;
        break;
      // "^" is a second spelling of Power, "#" of NotEq and "!" of Not.
      case '^':
        kind = Tok::Power;
        break;
      case '=':
        kind = Tok::Eq;
        break;
      case '#':
        kind = Tok::NotEq;
        break;
      case '<':
        kind = Tok::Less;
        break;
      case '>':
        kind = Tok::Greater;
        break;
      case '$':
        kind = Tok::Contains;
        break;
      case '!':
        kind = Tok::Not;
        break;
      case '(':
        kind = Tok::LParen;
        break;
      case ')':
        kind = Tok::RParen;
        break;
      case '[':
        kind = Tok::LBracket;
        break;
      case ']':
        kind = Tok::RBracket;
        break;
      case '{':
        kind = Tok::LBrace;
        break;
      case '}':
        kind = Tok::RBrace;
        break;
      case ',':
        kind = Tok::Comma;
        break;
      case '|':
        kind = Tok::Bar;
        break;
      default:
        throw SyntaxFailure{std::string("unexpected character '") + static_cast<char>(c) + "'",
                            static_cast<int>(start)};
    }
    push(kind, start);
    ++i;
  }
  // The End token's offset is the text length, so errors at the end point just past the last
  // character.
  out.push_back(Token{Tok::End, {}, static_cast<int>(s.size())});
  return out;
}

}  // namespace storage::expr
