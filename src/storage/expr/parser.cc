/*
 * Turns one expression text into a syntax tree by recursive descent. The tokens from tokenize()
 * are read through a cursor, and each grammar rule is a Parser method that consumes tokens and
 * returns an owned subtree. All binary operators go through binary(), which climbs the precedence
 * levels and hands .NOT. to notExpr() and the tightest level to unary() and postfix(). Depth has
 * two bounds: a Nested object counts the parser's own recursion, and attach() tracks node height.
 * Every syntax error is raised as a SyntaxFailure carrying the source position.
 */
#include "storage/expr/parser.h"

#include <algorithm>

#include "storage/codepage.h"
#include "storage/expr/failure.h"
#include "storage/expr/lexer.h"

namespace storage::expr {

namespace {

// Binding strength of the binary operators, lowest first. Level 3 is the
// prefix .NOT., which sits between .AND. and the comparisons; unary minus
// and the postfix forms bind tighter than every level here.
enum Level { kNone = 0, kOr = 1, kAnd = 2, kNot = 3, kCompare = 4, kAdditive = 5, kMultiplicative = 6, kPower = 7 };
constexpr int kMaxLevel = kPower;

// Any token that is not a binary operator gives kNone, and since binary() never runs at level 0,
// such a token ends every operator loop. kNot has no entry because .NOT. is prefix.
int binaryLevel(Tok t) {
  switch (t) {
    case Tok::Or:
      return kOr;
    case Tok::And:
      return kAnd;
    case Tok::Eq:
    case Tok::ExactEq:
    case Tok::NotEq:
    case Tok::Less:
    case Tok::LessEq:
    case Tok::Greater:
    case Tok::GreaterEq:
    case Tok::Contains:
      return kCompare;
    case Tok::Plus:
    case Tok::Minus:
      return kAdditive;
    case Tok::Star:
    case Tok::Slash:
    case Tok::Percent:
      return kMultiplicative;
    case Tok::Power:
      return kPower;
    default:
      return kNone;
  }
}

// Only the left side is upper-cased, so the name passed as b must already be in upper case;
// sameName("nil", "NIL") is true.
bool sameName(const std::string& a, std::string_view b) { return cp852::upper(a) == b; }

// Parsing, compiling and evaluating all recurse over the tree, so a text
// nested deeper than any real expression (thousands of parentheses, or a
// long chain of operators) must be refused before it exhausts the stack.
constexpr int kMaxNesting = 64;  // brackets, blocks and prefix operators inside each other

// Keeps parent.height one more than its tallest child. This catches depth the Nested counter
// misses: binary() and postfix() build long chains such as a+b+c+... in a loop without recursing,
// yet later passes recurse over them. A null child (an omitted call argument) is stored but adds
// no height.
void attach(AstNode& parent, AstPtr kid) {
  if (kid) {
    parent.height = std::max(parent.height, kid->height + 1);
    if (parent.height > kMaxTreeHeight) throw SyntaxFailure{"expression too deeply nested", parent.pos};
  }
  parent.kids.push_back(std::move(kid));
}

class Parser {
 public:
  explicit Parser(std::string_view source) : tokens_(tokenize(source)) {}

  // top := list End
  AstPtr top() {
    // Expecting End after the list makes any leftover token, as in "a b", a SyntaxFailure naming
    // what was found.
    AstPtr node = list(Tok::End);
    expect(Tok::End);
    return node;
  }

 private:
  const Token& peek() const { return tokens_[at_]; }
  bool accept(Tok kind) {
    if (peek().kind != kind) return false;
    ++at_;
    return true;
  }
  const Token& expect(Tok kind) {
    if (peek().kind != kind)
      throw SyntaxFailure{std::string("expected ") + tokenName(kind) + ", found " + tokenName(peek().kind), peek().pos};
    return tokens_[at_++];
  }

  // list := expression { ',' expression }   (the value is the last one)
  AstPtr list(Tok closer) {
    // A single expression comes back as it is, with no List node around it. With closer RBrace the
    // commas are left for the caller to read.
    int pos = peek().pos;
    AstPtr first = expression();
    if (peek().kind != Tok::Comma || closer == Tok::RBrace) return first;
    auto node = std::make_unique<AstNode>(NodeKind::List, pos);
    attach(*node, std::move(first));
    while (accept(Tok::Comma)) attach(*node, expression());
    return node;
  }

  // expression := binary(kOr) [ ':=' expression ]
  AstPtr expression() {
    Nested nested(*this);
    AstPtr left = binary(kOr);
    // The right side is parsed by expression() again, so "a := b := 1" parses as a := (b := 1).
    // The target is checked only after the whole left side is parsed.
    if (peek().kind == Tok::Assign) {
      int pos = peek().pos;
      ++at_;
      if (!assignable(*left)) throw SyntaxFailure{"cannot assign to this", pos};
      auto node = std::make_unique<AstNode>(NodeKind::Assign, pos);
      attach(*node, std::move(left));
      attach(*node, expression());
      return node;
    }
    return left;
  }

  // Only node kinds that name a place to store into qualify; a Call or a Number is refused.
  // Because parentheses add no node, "(a) := 1" is accepted like "a := 1".
  static bool assignable(const AstNode& n) {
    switch (n.kind) {
      case NodeKind::Name:
      case NodeKind::MemVar:
      case NodeKind::FieldOnly:
      case NodeKind::AliasField:
      case NodeKind::AliasDynamic:
      case NodeKind::Macro:
      case NodeKind::MacroExpr:
      case NodeKind::Index:
        return true;
      default:
        return false;
    }
  }

  // binary(level) := notExpr                              when level == kNot
  //                | binary(level+1) { op(level) binary(level+1) }   otherwise
  AstPtr binary(int level) {
    // Every level is left-associative, power included, so "2^3^2" parses as (2^3)^2 and "a < b <
    // c" as (a < b) < c. .AND. and .OR. get their own node kinds; every other operator becomes a
    // Binary node holding op.
    if (level > kMaxLevel) return unary();
    if (level == kNot) return notExpr();
    AstPtr left = binary(level + 1);
    while (binaryLevel(peek().kind) == level) {
      Token op = tokens_[at_++];
      AstPtr right = binary(level + 1);
      NodeKind kind = op.kind == Tok::And ? NodeKind::And : op.kind == Tok::Or ? NodeKind::Or : NodeKind::Binary;
      auto node = std::make_unique<AstNode>(kind, op.pos);
      node->op = op.kind;
      attach(*node, std::move(left));
      attach(*node, std::move(right));
      left = std::move(node);
    }
    return left;
  }

  // notExpr := ( '.NOT.' | '!' ) notExpr | binary(kCompare)
  AstPtr notExpr() {
    // The operand of .NOT. is a comparison, so ".NOT. a .AND. b" parses as (.NOT. a) .AND. b;
    // repeated .NOT. recurses.
    if (peek().kind == Tok::Not) {
      Nested nested(*this);
      auto node = std::make_unique<AstNode>(NodeKind::Not, peek().pos);
      ++at_;
      attach(*node, notExpr());
      return node;
    }
    return binary(kCompare);
  }

  // unary := ( '-' | '+' ) unary | postfix
  AstPtr unary() {
    // Signs sit below power, so "-2^2" parses as (-2)^2.
    if (peek().kind == Tok::Minus || peek().kind == Tok::Plus) {
      Nested nested(*this);
      auto node = std::make_unique<AstNode>(NodeKind::Unary, peek().pos);
      node->op = tokens_[at_++].kind;
      attach(*node, unary());
      return node;
    }
    return postfix();
  }

  // postfix := primary { '->' aliased | '(' arguments ')' | '[' expression { ',' expression } ']' }
  AstPtr postfix() {
    // Postfix forms apply left to right, e.g. "a->b[1]" indexes the aliased field. A call is taken
    // only right after a bare Name, so a second bracket after f(1) ends the chain.
    AstPtr node = primary();
    for (;;) {
      int pos = peek().pos;
      if (accept(Tok::Alias)) {
        node = aliased(std::move(node), pos);
      } else if (peek().kind == Tok::LParen && node->kind == NodeKind::Name) {
        ++at_;
        node = arguments(std::move(node), pos);
      } else if (accept(Tok::LBracket)) {
        // a[i, j] is a[i][j]
        do {
          // Each index wraps the node built so far, so "a[1, 2]" and "a[1][2]" give the same two
          // nested Index nodes, the inner one holding a and 1.
          auto index = std::make_unique<AstNode>(NodeKind::Index, pos);
          attach(*index, std::move(node));
          attach(*index, expression());
          node = std::move(index);
        } while (accept(Tok::Comma));
        expect(Tok::RBracket);
      } else {
        return node;
      }
    }
  }

  // aliased := name | '(' list ')'    after  alias '->'
  AstPtr aliased(AstPtr alias, int pos) {
    // The non-name forms allowed before '->' become AliasDynamic nodes holding the alias subtree,
    // and none of them may be followed by '('.
    bool named = alias->kind == NodeKind::Name;
    if (!named && alias->kind != NodeKind::List && alias->kind != NodeKind::Number && alias->kind != NodeKind::String &&
        alias->kind != NodeKind::Call && alias->kind != NodeKind::Binary)
      throw SyntaxFailure{"bad alias", pos};
    if (peek().kind == Tok::LParen) {
      if (!named) throw SyntaxFailure{"bad alias", pos};
      ++at_;
      auto node = std::make_unique<AstNode>(NodeKind::AliasEval, pos);
      node->text = alias->text;
      attach(*node, list(Tok::RParen));
      expect(Tok::RParen);
      return node;
    }
    std::string field = expect(Tok::Name).text;
    if (named) {
      // M, MEMVAR, MEMV and MEMVA select a memory variable, and FIELD and _FIELD a field only;
      // both keep just the field name. Any other name gives AliasField with the alias in text and
      // the field in text2.
      std::string a = cp852::upper(alias->text);
      if (a == "M" || a == "MEMVAR" || a == "MEMV" || a == "MEMVA") {
        auto node = std::make_unique<AstNode>(NodeKind::MemVar, pos);
        node->text = field;
        return node;
      }
      if (a == "FIELD" || a == "_FIELD") {
        auto node = std::make_unique<AstNode>(NodeKind::FieldOnly, pos);
        node->text = field;
        return node;
      }
      auto node = std::make_unique<AstNode>(NodeKind::AliasField, pos);
      node->text = alias->text;
      node->text2 = field;
      return node;
    }
    auto node = std::make_unique<AstNode>(NodeKind::AliasDynamic, pos);
    attach(*node, std::move(alias));
    node->text2 = field;
    return node;
  }

  // arguments := [ argument { ',' argument } ]     argument := [ expression ]
  AstPtr arguments(AstPtr callee, int pos) {
    // Only the callee's name is kept. An omitted argument is a null child, so "f(,x)" has children
    // null and x, "f(x,)" has x and null, and "f()" has none.
    auto node = std::make_unique<AstNode>(NodeKind::Call, pos);
    node->text = callee->text;
    if (accept(Tok::RParen)) return node;
    for (;;) {
      if (peek().kind == Tok::Comma || peek().kind == Tok::RParen)
        attach(*node, nullptr);
      else
        attach(*node, expression());
      if (accept(Tok::RParen)) return node;
      expect(Tok::Comma);
    }
  }

  // primary := number | text | .T. | .F. | NIL | name | macro
  //          | '(' list ')' | '{' [ '|' params '|' list | elements ] '}'
  AstPtr primary() {
    const Token& t = peek();
    int pos = t.pos;
    switch (t.kind) {
      case Tok::Number:
      case Tok::String: {
        auto node = std::make_unique<AstNode>(t.kind == Tok::Number ? NodeKind::Number : NodeKind::String, pos);
        node->text = t.text;
        ++at_;
        return node;
      }
      case Tok::True:
      case Tok::False: {
        auto node = std::make_unique<AstNode>(NodeKind::Logical, pos);
        node->op = t.kind;
        ++at_;
        return node;
      }
      case Tok::Name: {
        if (sameName(t.text, "NIL")) {
          ++at_;
          return std::make_unique<AstNode>(NodeKind::Nil, pos);
        }
        auto node = std::make_unique<AstNode>(NodeKind::Name, pos);
        node->text = t.text;
        ++at_;
        return node;
      }
      case Tok::Macro: {
        auto node = std::make_unique<AstNode>(NodeKind::Macro, pos);
        node->text = t.text;
        ++at_;
        return node;
      }
      case Tok::MacroParen: {
        ++at_;
        auto node = std::make_unique<AstNode>(NodeKind::MacroExpr, pos);
        attach(*node, list(Tok::RParen));
        expect(Tok::RParen);
        return node;
      }
      case Tok::LParen: {
        // Parentheses leave no node of their own; the inner list is returned in its place.
        ++at_;
        AstPtr inner = list(Tok::RParen);
        expect(Tok::RParen);
        return inner;
      }
      case Tok::LBrace:
        ++at_;
        return peek().kind == Tok::Bar ? block(pos) : arrayLiteral(pos);
      default:
        throw SyntaxFailure{std::string("unexpected ") + tokenName(t.kind), pos};
    }
  }

  // block := '|' [ name { ',' name } ] '|' list '}'
  AstPtr block(int pos) {
    // Parameter names go into params, not kids; each body expression is its own child. An empty
    // body, as in "{|x|}", gets one Nil child, so a block always has a body child.
    expect(Tok::Bar);
    auto node = std::make_unique<AstNode>(NodeKind::Block, pos);
    if (!accept(Tok::Bar)) {
      do node->params.push_back(expect(Tok::Name).text);
      while (accept(Tok::Comma));
      expect(Tok::Bar);
    }
    if (peek().kind == Tok::RBrace) {
      attach(*node, std::make_unique<AstNode>(NodeKind::Nil, peek().pos));
    } else {
      attach(*node, expression());
      while (accept(Tok::Comma)) attach(*node, expression());
    }
    expect(Tok::RBrace);
    return node;
  }

  // elements := [ expression { ',' expression } ] '}'
  AstPtr arrayLiteral(int pos) {
    auto node = std::make_unique<AstNode>(NodeKind::ArrayLit, pos);
    if (accept(Tok::RBrace)) return node;
    do attach(*node, expression());
    while (accept(Tok::Comma));
    expect(Tok::RBrace);
    return node;
  }

  // Counts one level of recursion for as long as it lives.
  class Nested {
   public:
    explicit Nested(Parser& p) : p_(p) {
      // The counter is lowered before throwing because the destructor does not run when the
      // constructor throws. Every bracket, block and prefix operator passes through expression(),
      // notExpr() or unary(), each of which holds one.
      if (++p_.nesting_ > kMaxNesting) {
        --p_.nesting_;
        throw SyntaxFailure{"expression too deeply nested", p_.peek().pos};
      }
    }
    ~Nested() { --p_.nesting_; }
    Nested(const Nested&) = delete;
    Nested& operator=(const Nested&) = delete;

   private:
    Parser& p_;
  };

  std::vector<Token> tokens_;
  std::size_t at_ = 0;
  int nesting_ = 0;
};

}  // namespace

// A fresh Parser per call, so no cursor or nesting count carries over between texts.
AstPtr parse(std::string_view source) { return Parser(source).top(); }

}  // namespace storage::expr
