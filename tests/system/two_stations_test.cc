// Two stations transferring the same month into the same books at once.
// The first is held (stopped) in the middle of its postings, or of its
// contractor update, with every lock it has; the second must wait with the notice, and once the first has
// finished, its day checks refuse every day the first wrote: nothing is
// posted twice and no index is damaged.
#include <sys/stat.h>

#include "books_check.h"
#include "station.h"

namespace {

using namespace books_check;
using station::eventually;

std::string command(const std::string& root, const std::string& keys, const std::string& frames,
                    const std::string& environment) {
  return "cd " + shellQuoted(root + "/PROGRAM") + " && exec env " + environment +
         " POBRANIE_TONES=0 POBRANIE_NOW=2026-05-14 LD_PRELOAD=" + shellQuoted(WRITE_TRAP_PATH) + " " +
         shellQuoted(POBRANIE_PATH) + " --keys " + shellQuoted(keys) + " --frames " + shellQuoted(frames) +
         " DEMO >/dev/null 2>&1";
}

std::size_t records(const std::string& table) { return readRows(table).size(); }

// The second station's program directory: the installation's own, or a
// copy whose configuration names a work directory of its own (stations
// that keep their work files apart share only the books and the source).
std::string secondProgram(const std::string& root, bool ownWorkDirectory) {
  if (!ownWorkDirectory) return root;
  const std::string second = root + "/STATION2";
  fs::create_directories(second);
  fs::copy(root + "/PROGRAM", second + "/PROGRAM", fs::copy_options::recursive);
  fs::create_directories(root + "/ROBOCZY2");
  storage::Runtime rt{storage::DriveMap{}};
  EXPECT_EQ(rt.workspace.use(second + "/PROGRAM/CONFIPO.DBF", storage::OpenOptions{true, false}),
            storage::OpenStatus::Ok);
  storage::WorkArea& conf = *rt.workspace.current();
  conf.goTop();
  // The copy sits one level deeper than the installation's program.
  for (const char* field : {"SCIE_VAT", "SCIE_LEDGO", "SCIE_FIR", "SCIE_ZAL"}) {
    std::string path = trimmed(conf.get(field));
    if (path.rfind("..\\", 0) == 0) path = "..\\" + path;
    conf.put(field, storage::Value::character(path));
  }
  conf.put("SCIE_MAG", storage::Value::character("..\\..\\ROBOCZY2\\"));
  conf.flushAll();
  return second;
}

struct Layout {
  bool ownWorkDirectory;
  const char* blockedIn;  // where the table the second station waits for lies
  // Typed before the wait: while waiting, the program takes no other key
  // than Esc, so the purchase question is answered before or after it.
  const char* beforeWait;
  // Where the first station is held: before its first write to this file,
  // or (nullptr) half way through its writes.
  const char* heldAt = nullptr;
};

class TwoStations : public ::testing::TestWithParam<Layout> {};

TEST_P(TwoStations, SecondWaitsThenRefusesTheDaysTheFirstWrote) {
  testing_support::TempDir dir;
  const std::string pristine = pristineDemo(dir);
  const int total = writesOfWholeRun(pristine, dir.file("alone"));
  const std::size_t postingsAlone = records(dir.file("alone/LEDGO/DKR_05.DBF"));
  const std::size_t documentsAlone = records(dir.file("alone/LEDGO/DOK_05.DBF"));
  const std::size_t contractorsAlone = records(dir.file("alone/LEDGO/FIRMY/FIRMY.DBF"));

  const std::string root = dir.file("shared");
  fs::copy(pristine, root, fs::copy_options::recursive);
  testing_support::writeFile(dir.file("first.keys"), kRunKeys);
  const std::string held = GetParam().heldAt ? std::string("STOP_AT_FILE=") + GetParam().heldAt
                                             : "STOP_AFTER_WRITES=" + std::to_string(total / 2);
  station::Station first(command(root, dir.file("first.keys"), dir.file("first.frames"), held));
  ASSERT_TRUE(first.waitStopped()) << testing_support::readFile(dir.file("first.frames"));

  const std::string pipe = dir.file("second.keys"), frames = dir.file("second.frames");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  station::Station second(command(secondProgram(root, GetParam().ownWorkDirectory), pipe, frames, ""));
  station::Keyboard keyboard(pipe);
  keyboard.type(GetParam().beforeWait);
  const bool waited = eventually(
      [&] { return testing_support::readFile(frames).find("Oczekiwanie na dostęp do danych") != std::string::npos; });
  EXPECT_TRUE(waited) << testing_support::readFile(frames);
  const std::string waiting = testing_support::readFile(frames);
  const auto blocked = waiting.find("Blokowany plik : ");
  ASSERT_NE(blocked, std::string::npos) << waiting;
  EXPECT_NE(waiting.substr(blocked, waiting.find('\n', blocked) - blocked).find(GetParam().blockedIn),
            std::string::npos)
      << waiting.substr(blocked, 80);

  first.resume();
  EXPECT_EQ(first.wait(), 0) << testing_support::readFile(dir.file("first.frames"));
  EXPECT_EQ(records(root + "/LEDGO/DKR_05.DBF"), postingsAlone);

  // The second operator answers as the first did; each kind stops at its
  // first day, already in the journal (Enters to spare are ignored).
  keyboard.type(kRunKeys);
  keyboard.close();
  const int status = second.wait();
  const std::string seen = testing_support::readFile(frames);
  EXPECT_TRUE(status == 0 || status == 3) << status << "\n" << seen;
  EXPECT_NE(seen.find("już został przeniesiony do dziennika"), std::string::npos) << seen;

  EXPECT_EQ(records(root + "/LEDGO/DKR_05.DBF"), postingsAlone);
  EXPECT_EQ(records(root + "/LEDGO/DOK_05.DBF"), documentsAlone);
  // The second contractor update found the first one's new contractors.
  EXPECT_EQ(records(root + "/LEDGO/FIRMY/FIRMY.DBF"), contractorsAlone);
  expectTablesRead(root);
  EXPECT_EQ(expectIndexesSoundOrRepaired(root), 0);
  expectJournalAgrees(root + "/LEDGO/");
}

// Sharing the work directory too, the second station already waits for the
// first one's work copies; with its own it waits for the ledger; and held
// while it adds contractors, the first keeps the second's contractor update
// waiting for the dictionary.
INSTANTIATE_TEST_SUITE_P(Layouts, TwoStations,
                         ::testing::Values(Layout{false, "ROBOCZY", "{Enter}{Enter}{Enter}{Enter}{Enter}"},
                                           Layout{true, "LEDGO", "{Enter}{Enter}{Enter}{Enter}{Enter}T"},
                                           Layout{true, "FIRMY", "{Enter}{Enter}{Enter}{Enter}{Enter}", "FIRMY.DBF"}),
                         [](const auto& info) {
                           if (info.param.heldAt) return "DuringTheContractorUpdate";
                           return info.param.ownWorkDirectory ? "OwnWorkDirectory" : "SharedWorkDirectory";
                         });

}  // namespace
