// Linux error numbers of file operations read as the DOS codes the error
// handler's messages and decisions use.
#include <gtest/gtest.h>

#include <cerrno>

#include "storage/error.h"

TEST(DosErrorCode, MapsLinuxErrnoToDosCodes) {
  struct Case {
    int err, dos;
  } cases[] = {{0, 0},      {ENOENT, 2},   {ENOTDIR, 3}, {ENAMETOOLONG, 3}, {EMFILE, 4}, {EACCES, 5},
               {EPERM, 5},  {EROFS, 5},    {EISDIR, 5},  {EBADF, 6},        {ENOMEM, 8}, {EAGAIN, 32},
               {EBUSY, 32}, {ETXTBSY, 32}, {ENOSPC, 39}, {EEXIST, 80},      {EIO, 29},   {EPIPE, 21}};
  for (const auto& c : cases) EXPECT_EQ(storage::dosErrorCode(c.err), c.dos) << "errno " << c.err;
}
