// What one transfer run did, for the operator to read afterwards: per kind
// and day the journal document written (number, postings, Wn and Ma
// turnovers, whether they balance), the kinds refused and why, wrongly
// structured accounts and contractors added. Collected while the run goes,
// laid out as plain UTF-8 text at its end.
#pragma once

#include <string>
#include <vector>

#include "storage/date.h"

namespace transfer {

struct JournalDocumentLine {
  char kind = ' ';
  storage::Date day;
  std::string number;  // as stored, code page 852 ("Z/00001")
  int postings = 0;
  double debit = 0, credit = 0;
  // Turnovers equal to the grosz.
  bool balanced() const;
};

struct RunReport {
  std::string label;  // code page 852
  storage::Date from, to;
  bool dryRun = false;
  std::vector<JournalDocumentLine> documents;
  // Kind letter and the reason as the operator was told it (code page 852).
  std::vector<std::pair<char, std::string>> refusals;
  std::vector<std::string> wrongAccounts;     // code page 852
  std::vector<std::string> contractorsAdded;  // code page 852, "number name"

  void addWrongAccount(const std::string& account);
  // The report as UTF-8 text, lines ending in "\n".
  std::string text() const;
};

// "12 345,67": groups of three digits, a decimal comma, the sign in front.
std::string reportAmount(double amount);

}  // namespace transfer
