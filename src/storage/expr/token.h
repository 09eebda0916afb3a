// Tokens of the expression language.
#pragma once

#include <string>

namespace storage::expr {

enum class Tok {
  End,
  Number,      // text holds the literal as written
  String,      // text holds the contents (code page 852)
  Name,        // text holds the name as written
  Macro,       // &name: text holds the name; &( is MacroParen
  MacroParen,  // "&(" : the text expression follows up to ')'
  True,
  False,  // .T. .F. (.Y. .N.)
  And,
  Or,
  Not,  // .AND. .OR. .NOT. (and '!')
  Plus,
  Minus,
  Star,
  Slash,
  Percent,
  Power,  // + - * / % ** ^
  Eq,
  ExactEq,
  NotEq,
  Less,
  LessEq,
  Greater,
  GreaterEq,
  Contains,  // = == != <> # < <= > >= $
  Assign,    // :=
  Alias,     // ->
  LParen,
  RParen,
  LBracket,
  RBracket,
  LBrace,
  RBrace,
  Comma,
  Bar,
};

struct Token {
  Tok kind = Tok::End;
  std::string text;
  int pos = 0;  // byte offset in the source, for messages
};

const char* tokenName(Tok kind);

}  // namespace storage::expr
