// Keys typed into a pipe while the program runs: taken a whole line at a
// time, a timed read passes with nothing when nothing complete arrived, and
// the closed pipe is the end of the script.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "console/headless.h"
#include "console/keys.h"

namespace {

using console::HeadlessBackend;

void send(int fd, const std::string& text) {
  ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

TEST(KeyStream, LinesArriveWhileTheProgramReads) {
  int p[2];
  ASSERT_EQ(::pipe(p), 0);
  HeadlessBackend backend(std::vector<console::KeyEvent>(), "");
  backend.followStream(p[0]);

  EXPECT_FALSE(backend.readKey(30).has_value());  // nothing typed yet
  send(p[1], "a{En");                             // half a line, half a key name
  EXPECT_FALSE(backend.readKey(30).has_value());
  send(p[1], "ter}\nb");
  EXPECT_EQ(backend.readKey(30)->code, 'a');
  EXPECT_EQ(backend.readKey(-1)->code, console::key::Enter);
  EXPECT_FALSE(backend.readKey(0).has_value());  // a read that does not wait
  ::close(p[1]);                                 // the unfinished line still counts
  EXPECT_EQ(backend.readKey(-1)->code, 'b');
  EXPECT_FALSE(backend.readKey(10).has_value());
  EXPECT_THROW(backend.readKey(-1), console::ProgramExit);
}

}  // namespace
