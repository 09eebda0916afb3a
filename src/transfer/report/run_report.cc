/*
 * Lays out a collected run report as UTF-8 text and keeps the process-wide pointer to the report
 * in progress. RunReportScope installs a report and puts the previous pointer back when it ends,
 * so scopes nest. text() writes a heading, one row per journal document followed by a total row
 * and a count of unbalanced documents, then a section for each non-empty list of refusals, wrong
 * accounts and added contractors. Stored strings are code page 852 and are converted on the way
 * out.
 */
#include "transfer/report/run_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "storage/codepage.h"
#include "storage/text_helpers.h"

namespace transfer {

namespace {

std::string padRight(std::string s, std::size_t width) {
  // Widths count characters: the text is UTF-8 by now.
  std::size_t chars = 0;
  // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx); "Dzień" is 6 bytes but 5
  // characters, so padding to 7 adds 2 spaces.
  for (unsigned char ch : s) chars += (ch & 0xC0) != 0x80;
  if (chars < width) s.append(width - chars, ' ');
  return s;
}

// Counts bytes, which is enough for the ASCII digits and amounts it pads here.
std::string padLeft(const std::string& s, std::size_t width) {
  return s.size() < width ? std::string(width - s.size(), ' ') + s : s;
}

std::string utf8(const std::string& cp852) { return storage::cp852::toUtf8(cp852); }

// The report of the run in progress; null outside every RunReportScope.
RunReport* current = nullptr;

}  // namespace

std::string reportDate(const storage::Date& d) {
  // Ten blanks, the width of "dd.mm.yyyy", keep the columns aligned.
  if (d.empty()) return "          ";
  char b[16];
  std::snprintf(b, sizeof b, "%02d.%02d.%04d", d.day(), d.month(), d.year());
  return b;
}

RunReport* currentRunReport() { return current; }

RunReportScope::RunReportScope(RunReport& report) : previous_(current) { current = &report; }

RunReportScope::~RunReportScope() { current = previous_; }

bool JournalDocumentLine::balanced() const { return std::llround(debit * 100) == std::llround(credit * 100); }

void RunReport::addWrongAccount(const std::string& account) {
  // Each account is kept once, in the order first seen.
  if (std::find(wrongAccounts.begin(), wrongAccounts.end(), account) == wrongAccounts.end())
    wrongAccounts.push_back(account);
}

std::string reportAmount(double amount) {
  // Example: -1234.5 gives grosze -123450, whole 1234 and rest 50, so the text is a minus, the
  // grouped 1234, then ",50".
  const long long grosze = std::llround(amount * 100);
  // The sign is taken from grosze alone and the parts from the absolute value, so the minus is
  // written once, in front.
  const unsigned long long whole = static_cast<unsigned long long>(std::llabs(grosze)) / 100;
  const unsigned long long rest = static_cast<unsigned long long>(std::llabs(grosze)) % 100;
  char cents[4];
  // Always two digits: a rest of 5 prints as "05".
  std::snprintf(cents, sizeof cents, "%02llu", rest);
  return (grosze < 0 ? "-" : "") + storage::groupedDigits(std::to_string(whole), ' ') + "," + cents;
}

std::string RunReport::text() const {
  std::string out = "Raport pobrania dekretów: " + utf8(label) + "\n";
  out += "Okres: " + reportDate(from) + " - " + reportDate(to) + "\n";
  if (dryRun) out += "Przebieg próbny: w księgach nic nie zapisano.\n";
  out += "\n";
  // A run that wrote nothing still says so instead of printing an empty table.
  if (documents.empty()) {
    out += "Nie zapisano żadnego dokumentu dziennika.\n";
  } else {
    out += "Rodzaj Dzień      Dokument  Dekretów           Obroty Wn           Obroty Ma  Bilans\n";
    int postings = 0;
    double debit = 0, credit = 0;
    int unbalanced = 0;
    for (const JournalDocumentLine& d : documents) {
      out += padRight(std::string(1, d.kind), 7) + reportDate(d.day) + " " + padRight(utf8(d.number), 9) +
             padLeft(std::to_string(d.postings), 9) + padLeft(reportAmount(d.debit), 20) +
             padLeft(reportAmount(d.credit), 20) + "  " + (d.balanced() ? "tak" : "NIE") + "\n";
      postings += d.postings;
      debit += d.debit;
      credit += d.credit;
      // Totals add the unrounded amounts; only the balance test rounds each document to grosze.
      unbalanced += !d.balanced();
    }
    out += padRight("Razem", 28) + padLeft(std::to_string(postings), 9) + padLeft(reportAmount(debit), 20) +
           padLeft(reportAmount(credit), 20) + "\n";
    if (unbalanced)
      out += "Dokumenty, których obroty Wn i Ma się nie równają: " + std::to_string(unbalanced) + "\n";
  }
  // Headings of empty lists are left out entirely.
  auto section = [&out](const char* heading, const std::vector<std::string>& lines) {
    if (lines.empty()) return;
    out += std::string("\n") + heading + "\n";
    for (const std::string& l : lines) out += "  " + utf8(l) + "\n";
  };
  std::vector<std::string> refused;
  // Reasons stay in code page 852 here; section converts every line to UTF-8.
  for (const auto& [kind, reason] : refusals) refused.push_back(std::string(1, kind) + ": " + reason);
  section("Rodzaje przerwane lub odmówione:", refused);
  section("Konta o błędnej strukturze:", wrongAccounts);
  section("Dopisani kontrahenci:", contractorsAdded);
  return out;
}

}  // namespace transfer
