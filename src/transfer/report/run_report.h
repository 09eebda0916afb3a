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
  // The message a generator stopped with, until the run notes the kind.
  std::string pendingReason;

  void addWrongAccount(const std::string& account);
  // The report as UTF-8 text, lines ending in "\n".
  std::string text() const;
};

// "14.05.2026"; blanks for the empty date.
std::string reportDate(const storage::Date& d);

// "12 345,67": groups of three digits, a decimal comma, the sign in front.
std::string reportAmount(double amount);

// The report of the run in progress, or null. One run at a time in a
// process: the posting engine, the totals and the contractor update add to
// it wherever they are called from, without it being handed down through
// every generator.
RunReport* currentRunReport();

class RunReportScope {
 public:
  explicit RunReportScope(RunReport& report);
  ~RunReportScope();
  RunReportScope(const RunReportScope&) = delete;
  RunReportScope& operator=(const RunReportScope&) = delete;

 private:
  RunReport* previous_;
};

}  // namespace transfer
