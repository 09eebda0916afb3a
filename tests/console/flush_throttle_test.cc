// Changes to the screen reach the backend while the program works without
// reading keys, at most once per interval: the clock is the test's own.
#include "console/flush_throttle.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "console/console.h"

namespace {

using std::chrono::milliseconds;
using TimePoint = std::chrono::steady_clock::time_point;

struct FakeClock {
  TimePoint now{std::chrono::hours(1)};
  console::MonotonicNow reader() {
    return [this] { return now; };
  }
  void advance(int ms) { now += milliseconds(ms); }
};

// Records what the console asks of it, with the rows 18 and 20 it saw.
class RecordingBackend : public console::Backend {
 public:
  struct Event {
    char kind;  // 'p' present, 'k' key request
    std::string row18, row20;
  };
  explicit RecordingBackend(std::vector<Event>& events) : events_(events) {}
  void keyRequest(const console::Screen& s) override { events_.push_back({'k', s.rowText(18), s.rowText(20)}); }
  std::optional<console::KeyEvent> readKey(int) override { return console::KeyEvent{13}; }
  void present(const console::Screen& s) override { events_.push_back({'p', s.rowText(18), s.rowText(20)}); }
  void tone(double, double) override {}
  void finish(const console::Screen&) override {}

 private:
  std::vector<Event>& events_;
};

}  // namespace

TEST(FlushThrottle, ShowsAtOnceThenAtMostOncePerInterval) {
  FakeClock clock;
  console::FlushThrottle t(clock.reader(), milliseconds(40));
  struct Step {
    char what;  // 'c' a change, 's' shown elsewhere, 'd' asked whether due
    int afterMs;
    bool showNow;
    bool dirtyAfter;
  } steps[] = {
      {'c', 0, true, true},                             // never shown: at once
      {'s', 0, false, false}, {'c', 10, false, true},   // 10 ms later: waits
      {'c', 20, false, true},                           // 30 ms since shown
      {'c', 10, true, true},                            // 40 ms: shown
      {'s', 0, false, false}, {'s', 35, false, false},  // a key request shows it too and restarts the interval
      {'c', 39, false, true}, {'d', 0, false, true},    // due: not yet
      {'d', 1, true, true},                             // 40 ms since shown, a change waiting
      {'c', 500, true, true}, {'s', 0, false, false},  {'d', 500, false, false},  // nothing waiting
  };
  int i = 0;
  for (const auto& s : steps) {
    clock.advance(s.afterMs);
    if (s.what == 'c') {
      EXPECT_EQ(t.changed(), s.showNow) << "step " << i;
    } else if (s.what == 'd') {
      EXPECT_EQ(t.due(), s.showNow) << "step " << i;
    } else {
      t.shown();
    }
    EXPECT_EQ(t.dirty(), s.dirtyAfter) << "step " << i;
    ++i;
  }
}

TEST(FlushThrottle, ConsoleShowsProgressRowsAsTheyChange) {
  FakeClock clock;
  std::vector<RecordingBackend::Event> events;
  console::Console c(std::make_unique<RecordingBackend>(events), console::FlushThrottle(clock.reader()));
  const console::Attr a = c.standard();
  // A posting run: a row per day, asterisks and numbers in between, no key
  // read for a long time.
  c.screen().write(18, 0, "Przenosimy zakupy z dnia 04.05.26", a);  // first change: shown
  clock.advance(10);
  c.screen().write(19, 0, "*****", a);  // within the interval: waits
  clock.advance(10);
  c.screen().fill(20, 0, 20, 79, ' ', a);
  clock.advance(30);
  c.screen().write(18, 0, "Przenosimy zakupy z dnia 05.05.26", a);  // 50 ms: shown
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, 'p');
  EXPECT_EQ(events[0].row18, "Przenosimy zakupy z dnia 04.05.26");
  EXPECT_EQ(events[1].kind, 'p');
  EXPECT_EQ(events[1].row18, "Przenosimy zakupy z dnia 05.05.26");

  // A key read always shows the screen, and restarts the interval.
  clock.advance(5);
  c.screen().write(19, 0, "**********", a);
  EXPECT_EQ(c.waitKey(), 13);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[2].kind, 'k');
  clock.advance(20);
  c.screen().recolour(19, 0, 19, 9, a);
  EXPECT_EQ(events.size(), 3u);

  // Inside dispBegin/dispEnd nothing is shown before the end.
  clock.advance(100);
  c.dispBegin();
  c.screen().box(5, 5, 10, 30, console::kDoubleFrame, a, true);
  EXPECT_EQ(events.size(), 3u);
  c.dispEnd();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[3].kind, 'p');
}

// A day's rows are drawn one after the other, then its documents are posted
// for a long while without touching the screen: the rows drawn after the
// first update reach the terminal at the next posting after the interval.
TEST(FlushThrottle, LongOperationShowsTheRowsItDrewOnceTheIntervalHasPassed) {
  FakeClock clock;
  std::vector<RecordingBackend::Event> events;
  console::Console c(std::make_unique<RecordingBackend>(events), console::FlushThrottle(clock.reader()));
  const console::Attr a = c.standard();
  c.screen().write(18, 0, "Przenosimy sprzedaż - HURT z dnia 04.12.26", a);
  c.screen().write(20, 0, "do dziennika : S/00004", a);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].row20, "") << "shown at the first row";
  clock.advance(10);
  c.showIfDue();  // the first document
  EXPECT_EQ(events.size(), 1u);
  clock.advance(30);
  c.showIfDue();  // a document 40 ms after the update
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].kind, 'p');
  EXPECT_EQ(events[1].row20, "do dziennika : S/00004");
  clock.advance(500);
  c.showIfDue();  // nothing new
  EXPECT_EQ(events.size(), 2u);
}
