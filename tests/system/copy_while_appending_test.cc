// A source table growing while the transfer copies it in network mode: the
// source system keeps appending purchase invoices from another process the
// whole time. The copy must be a sound table holding whole records only
// (every one of them a record the source held), and no append of the
// source system may be lost or damaged.
#include "books_check.h"
#include "storage/runtime.h"
#include "support/child_process.h"

namespace {

using namespace books_check;
using storage::Value;

constexpr int kAppends = 3000;

// The invoice number tells an appended record; its description repeats the
// number, so a record torn between two appends shows.
std::string mark(int n) { return "APP" + std::to_string(n); }

TEST(CopyWhileAppending, TheCopyHoldsWholeRecordsAndNoAppendIsLost) {
  testing_support::TempDir dir;
  const std::string root = pristineDemo(dir);
  const std::string source = root + "/FAKTURO/DOS_N.DBF";
  const std::size_t before = readRows(source).size();

  testing_support::ChildProcess appender(
      [&](testing_support::LineChannel& out) {
        storage::Runtime rt{storage::DriveMap{}};
        if (rt.workspace.use(source, storage::OpenOptions{false, false}) != storage::OpenStatus::Ok) return 2;
        storage::WorkArea& a = *rt.workspace.current();
        out.send("open");
        for (int n = 1; n <= kAppends; ++n) {
          while (!a.append()) {
          }
          a.put("NR_DOS", Value::character(std::to_string(n)));
          a.put("OPIS_FAK", Value::character(mark(n)));
          a.flush();
          a.unlock();
        }
        rt.workspace.closeAll();
        return 0;
      },
      120);
  ASSERT_EQ(appender.receive(), "open");

  // The period dialog, then the script ends at the first question: the
  // copies are made by then.
  const std::string keys = dir.file("keys.txt");
  testing_support::writeFile(keys, "{Enter}{Enter}{Enter}{Enter}{Enter}");
  std::string out;
  const int status = testing_support::runCommand(
      "cd " + shellQuoted(root + "/PROGRAM") + " && POBRANIE_TONES=0 POBRANIE_NOW=2026-05-14 " +
          shellQuoted(POBRANIE_PATH) + " --keys " + shellQuoted(keys) + " DEMO 2>&1",
      &out);
  EXPECT_EQ(appender.wait(), 0);
  EXPECT_EQ(status, 3) << out;

  const auto copy = readRows(root + "/ROBOCZY/DOS_N.DBF");
  EXPECT_GE(copy.size(), before);
  for (std::size_t i = before; i < copy.size(); ++i) {
    const std::string number = trimmed(copy[i]["NR_DOS"]);
    ASSERT_FALSE(number.empty()) << "record " << i + 1;
    EXPECT_EQ(trimmed(copy[i]["OPIS_FAK"]), mark(std::stoi(number))) << "record " << i + 1;
  }
  const auto grown = readRows(source);
  ASSERT_EQ(grown.size(), before + kAppends);
  for (int n = 1; n <= kAppends; ++n) {
    const auto& r = grown[before + static_cast<std::size_t>(n) - 1];
    EXPECT_EQ(trimmed(r["NR_DOS"]), std::to_string(n));
    EXPECT_EQ(trimmed(r["OPIS_FAK"]), mark(n));
  }
  std::string dump;
  EXPECT_EQ(testing_support::runCommand(
                std::string(DBTOOL_PATH) + " dump --all " + shellQuoted(source) + " >/dev/null 2>&1", &dump),
            0);
  RecordProperty("copied_appends", static_cast<int>(copy.size() - before));
}

}  // namespace
