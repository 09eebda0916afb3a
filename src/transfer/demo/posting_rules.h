// The demo installation's posting rules (POBDEK rows): Polish bookkeeping
// for every document kind letter, written as the expressions the generators
// evaluate against their source rows. Texts are UTF-8 here and code page
// 852 in the table.
#pragma once

#include <string>
#include <vector>

namespace transfer::demo {

struct PostingRule {
  std::string kod;       // kind letter; "*" for the sales summary rows
  std::string symDok;    // journal symbol (first row of a kind) or sum code
  std::string kwota;     // amount expression
  std::string wn;        // debit account expression, empty: none
  std::string ma;        // credit account expression, empty: none
  std::string tresc;     // posting text expression
  std::string wyroznik;  // settlement distinguisher expression
  std::string termin;    // due date expression
  std::string data;      // posting date expression
  std::string nrRej;     // register number text
};

// Every row in table order: the rows of one kind stand together.
std::vector<PostingRule> demoPostingRules();

// Ledger account of cash register code `code` ("1" … "9", "I", "K", "L", "O").
std::string cashAccount(char code);

}  // namespace transfer::demo
