/*
 * Starts a program straight from an argument vector, with CreateProcessW on Windows and
 * posix_spawn elsewhere, and keeps the process handle or pid until wait() collects it. wait()
 * stores the exit status and clears the handle or pid, so a later call, including the
 * destructor's, returns the stored status without waiting again.
 */
#include "support/spawned_program.h"

#include <cerrno>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <spawn.h>
#include <sys/wait.h>
extern char** environ;
#endif

namespace testing_support {

#ifdef _WIN32

namespace {

std::wstring wide(const std::string& utf8) {
  // The first call, with no buffer, returns the wide length; the second fills a string of that
  // size.
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring w(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
  return w;
}

// One argument as the C runtime splits a command line again: quoted, with
// backslashes before a quote doubled.
std::wstring quoted(const std::wstring& arg) {
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes only need escaping before a quote: a\"b gives three backslashes and the quote,
    // so the argument is written as "a\\\"b".
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

}  // namespace

SpawnedProgram::SpawnedProgram(const std::vector<std::string>& argv) {
  std::wstring line;
  for (const std::string& a : argv) line += (line.empty() ? L"" : L" ") + quoted(wide(a));
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    throw std::runtime_error("cannot start " + argv.at(0));
  // Only the process handle is needed to wait, so the thread handle is closed at once.
  CloseHandle(pi.hThread);
  process_ = pi.hProcess;
}

int SpawnedProgram::wait() {
  if (!process_) return status_;
  WaitForSingleObject(process_, INFINITE);
  DWORD code = 0;
  status_ = GetExitCodeProcess(process_, &code) ? static_cast<int>(code) : -1;
  CloseHandle(process_);
  process_ = nullptr;
  return status_;
}

#else

SpawnedProgram::SpawnedProgram(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  // posix_spawn does not search PATH, so args[0] must be a path; the pointers refer into argv's
  // strings.
  if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
    throw std::runtime_error("cannot start " + argv.at(0));
  pid_ = pid;
}

int SpawnedProgram::wait() {
  if (pid_ < 0) return status_;
  int status = 0;
  pid_t done;
  // An interrupted waitpid is retried.
  while ((done = waitpid(pid_, &status, 0)) < 0 && errno == EINTR) {
  }
  // A child ended by a signal, or a failed waitpid, gives -1.
  status_ = done == pid_ && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  pid_ = -1;
  return status_;
}

#endif

SpawnedProgram::~SpawnedProgram() { wait(); }

}  // namespace testing_support
